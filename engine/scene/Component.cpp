/*
 * Turns node and enabled changes into lifecycle hooks, using the flags _created, _live and
 * _started to keep repeated calls from firing a hook twice. Activate and Deactivate move _live,
 * and Update runs the frame hooks only while it is set. Each flag changes before its hook runs, so
 * a hook that calls back in here sees the new state.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace vistrel {

Component::Component(Node& node)
    : _node(node)
{
}

Component::~Component() = default;

RectTransform& Component::Transform() const
{
    return _node.Transform();
}

Scene& Component::GetScene() const
{
    return _node.GetScene();
}

bool Component::ActiveAndEnabled() const
{
    return _enabled && _node.ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    // On an inactive node only the flag is recorded; Activate reads it when it next runs.
    if (!_node.ActiveInHierarchy())
        return;
    if (enabled) {
        Activate();
    } else if (_live) {
        _live = false;
        OnDisabled();
    }
}

void Component::Activate()
{
    if (!_created) {
        _created = true;
        OnCreated();
    }
    // Tested after OnCreated, which may itself have disabled the component or deactivated the
    // node.
    if (_enabled && !_live && _node.ActiveInHierarchy()) {
        _live = true;
        OnEnabled();
    }
}

void Component::Deactivate(bool nodeGoingAway)
{
    if (_live) {
        _live = false;
        OnDisabled();
    }
    if (nodeGoingAway || !_node.ActiveInHierarchy())
        StopRoutines();
}

void Component::Destroy()
{
    Deactivate(true);
    if (_created)
        OnDestroyed();
}

void Component::Update()
{
    if (!_live)
        return;
    if (!_started) {
        _started = true;
        OnStart();
        // OnStart may have switched the component off; OnUpdate must not follow then.
        if (!_live)
            return;
    }
    OnUpdate();
}

void Component::StartRoutine(Task<void> task)
{
    // Finished handles are dropped here, or the list would grow with every routine started.
    std::erase_if(_routines, [](const ScheduleHandle& h) { return !h.Active(); });
    _routines.push_back(GetScene().GetScheduler().Start(std::move(task)));
}

void Component::After(double seconds, std::function<void()> call, TimeKind kind)
{
    std::erase_if(_routines, [](const ScheduleHandle& h) { return !h.Active(); });
    _routines.push_back(GetScene().GetScheduler().After(seconds, std::move(call), kind));
}

void Component::StopRoutines()
{
    // Moved out first: cancelling may run code that starts new routines.
    auto routines = std::move(_routines);
    _routines.clear();
    routines.clear();
}

bool Component::HitTest(Vector2 localPoint) const
{
    return Transform().LocalRect().Contains(localPoint);
}

} // namespace vistrel
