#pragma once
// A back control that also needs a graphic (an image or a label) shown: a control drawn
// by another node than its button's.

#include "framework/ui/BackButtonObject.h"

namespace vistrel {

class BackButtonObjectWithGraphic : public BackButtonObject {
public:
    BackButtonObjectWithGraphic(
        Node& node, BackButtonSystem& controller, Component& graphic, Button* button = nullptr)
        : BackButtonObject(node, controller, button)
        , _graphic(graphic)
    {
    }
    bool CanBePressed() const override
    {
        return _graphic.ActiveAndEnabled() && BackButtonObject::CanBePressed();
    }

private:
    Component& _graphic;
};

} // namespace vistrel
