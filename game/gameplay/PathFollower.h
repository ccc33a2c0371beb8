#pragma once
// Moves its node along a Bezier path at an even speed (world units per second), facing
// the way it travels, and runs an action once when it arrives.

#include "engine/scene/Component.h"
#include "engine/tween/BezierPath.h"

#include <functional>

namespace vistrel {

class PathFollower final : public Component {
public:
    using Component::Component;

    float travelSpeed = 3;

    void Follow(const BezierPath& path, std::function<void()> onEnd);
    bool Following() const { return _following; }
    float Distance() const { return _distance; }

protected:
    void OnUpdate() override;

private:
    const BezierPath* _path = nullptr;
    std::function<void()> _onEnd;
    float _distance = 0;
    bool _following = false;
    Vector3 _lastPosition;
    bool _hasLast = false;
};

} // namespace vistrel
