/*
 * Opens the miss mark at once and schedules its closing, with DisplayAt placing it first.
 */
#include "game/gameplay/Mistake.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "framework/ui/UIAnimatable.h"

namespace vistrel {

Mistake::Mistake(Node& node, UIAnimatable& animatable)
    : UIBehaviour_Component(node)
    , _animatable(animatable)
{
}

void Mistake::Display()
{
    // Drops the previous miss's timer, which would otherwise close the mark too early for this
    // one.
    _pendingClose = {};
    _animatable.Open(0, 0);
    _pendingClose = GetScene().GetScheduler().After(
        ShowSeconds, [this] { _animatable.Close(0); }, TimeKind::Scaled);
    if (sound)
        sound();
}

void Mistake::DisplayAt(Vector2 screenPoint)
{
    Transform().SetWorldPosition(GetScene().ScreenToWorld(screenPoint));
    Display();
}

} // namespace vistrel
