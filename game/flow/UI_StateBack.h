#pragma once
// A screen's own back control: it steps the screen system back (closing the newest
// popup) only while its screen is the one on top, so a press that reaches a covered
// screen, or a second press while it closes, does nothing.
//
//     auto& back = close.AddComponent<UI_StateBack>(ui, popupState);
//     button.OnClick().Subscribe([&] { back.OnBack(); });

#include "engine/scene/Component.h"

namespace vistrel {

class UIStateBase;
class UISystem;

class UI_StateBack final : public Component {
public:
    UI_StateBack(Node& node, UISystem& uiSystem, UIStateBase& state)
        : Component(node)
        , uiSystem(uiSystem)
        , state(state)
    {
    }

    void OnBack();

    UISystem& uiSystem;
    UIStateBase& state;
};

} // namespace vistrel
