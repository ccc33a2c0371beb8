#pragma once
// A back control that also needs its canvas switched on (a screen that hides by
// disabling its canvas leaves its controls where they were).

#include "engine/scene/Canvas.h"
#include "framework/ui/BackButtonObject.h"

namespace vistrel {

class BackButtonObjectWithCanvas : public BackButtonObject {
public:
    BackButtonObjectWithCanvas(
        Node& node, BackButtonSystem& controller, Canvas& canvas, Button* button = nullptr)
        : BackButtonObject(node, controller, button)
        , _canvas(canvas)
    {
    }
    bool CanBePressed() const override
    {
        return _canvas.Enabled() && BackButtonObject::CanBePressed();
    }

private:
    Canvas& _canvas;
};

} // namespace vistrel
