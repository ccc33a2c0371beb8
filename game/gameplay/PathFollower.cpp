/*
 * Advances a distance along the path on each update and takes the node's place and rotation from
 * it, until the position stops changing.
 */
#include "game/gameplay/PathFollower.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace vistrel {

void PathFollower::Follow(const BezierPath& path, std::function<void()> onEnd)
{
    _path = &path;
    _onEnd = std::move(onEnd);
    _distance = 0;
    _following = true;
    _hasLast = false;
}

void PathFollower::OnUpdate()
{
    if (!_following || !_path)
        return;
    _distance
        += static_cast<float>(GetScene().GetScheduler().GetClock().FrameDelta()) * travelSpeed;
    Vector3 position = _path->PositionAtDistance(_distance);
    Transform().SetWorldPosition({position.x, position.y});
    Transform().SetWorldRotation(_path->RotationAtDistance(_distance));
    Vector3 step = position - _lastPosition;
    // Arrival shows as two updates in a row less than 0.00001 units apart, so the first update
    // after Follow never counts.
    bool arrived = _hasLast && step.x * step.x + step.y * step.y + step.z * step.z < 1e-10f;
    if (!arrived) {
        _lastPosition = position;
        _hasLast = true;
        return;
    }
    // State is cleared and the action moved out before it runs, so the action may call Follow
    // again.
    _following = false;
    if (auto onEnd = std::move(_onEnd))
        onEnd();
}

} // namespace vistrel
