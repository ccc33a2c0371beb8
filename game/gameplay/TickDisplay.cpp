/*
 * Switches a check mark on through its opening animation and off at once by scaling it to zero,
 * acting on changes of state.
 */
#include "game/gameplay/TickDisplay.h"

#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "framework/ui/UIAnimatable.h"

namespace vistrel {

TickDisplay::TickDisplay(Node& node, Image& image, Node& correct, UIAnimatable& animatable)
    : UIBehaviour_Component(node)
    , _image(image)
    , _correct(correct)
    , _animatable(animatable)
{
}

void TickDisplay::Set(bool on)
{
    // _prevState starts true, so a first Set(false) gets past this check and empties the socket.
    if (on == _prevState)
        return;
    _prevState = on;
    if (on) {
        _animatable.Open(0, 0);
        return;
    }
    _correct.Transform().SetLocalScale(0);
    _image.SetColor(Color::White());
}

Vector3 TickDisplay::CenterPosition(const Canvas*) const
{
    return Vector3(Transform().WorldPosition());
}

} // namespace vistrel
