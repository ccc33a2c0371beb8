#pragma once
// A back control that also needs a canvas group that lets the player in: enabled,
// interactable and taking taps (a group fading in or out forbids the press).

#include "engine/scene/CanvasGroup.h"
#include "framework/ui/BackButtonObject.h"

namespace vistrel {

class BackButtonObjectWithCanvasGroup : public BackButtonObject {
public:
    BackButtonObjectWithCanvasGroup(Node& node, BackButtonSystem& controller,
        CanvasGroup& canvasGroup, Button* button = nullptr)
        : BackButtonObject(node, controller, button)
        , _canvasGroup(canvasGroup)
    {
    }
    bool CanBePressed() const override
    {
        return _canvasGroup.Enabled() && _canvasGroup.Interactable()
            && _canvasGroup.BlocksRaycasts() && BackButtonObject::CanBePressed();
    }

private:
    CanvasGroup& _canvasGroup;
};

} // namespace vistrel
