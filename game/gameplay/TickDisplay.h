#pragma once
// One slot of the row that counts found differences: an empty socket that pops a check
// mark in when its difference lands there.

#include "engine/core/Vector3.h"
#include "framework/ui/UIBehaviour_Component.h"

namespace vistrel {

class Canvas;
class Image;
class UIAnimatable;

class TickDisplay final : public UIBehaviour_Component {
public:
    TickDisplay(Node& node, Image& image, Node& correct, UIAnimatable& animatable);

    void Set(bool on);
    bool IsOn() const { return _prevState; }
    // Where a flight lands: the tick's world position (z 0).
    Vector3 CenterPosition(const Canvas* canvas = nullptr) const;

private:
    Image& _image;
    Node& _correct;
    UIAnimatable& _animatable;
    bool _prevState = true;
};

} // namespace vistrel
