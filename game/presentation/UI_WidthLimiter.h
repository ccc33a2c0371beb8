#pragma once
// Caps a layout element's width while its screen is shown: when the element came out
// wider than maxWidth it asks for maxWidth and its layout is redone at once. Closing the
// screen lets the element size itself again.

#include "framework/ui/UIBehaviour_Component.h"

namespace vistrel {

class LayoutElement;

class UI_WidthLimiter final : public UIBehaviour_Component {
public:
    using UIBehaviour_Component::UIBehaviour_Component;

    void Activated() override;
    void Deactivated() override;

    LayoutElement* element = nullptr;
    Node* layoutGroup = nullptr;
    float maxWidth = 0;
};

} // namespace vistrel
