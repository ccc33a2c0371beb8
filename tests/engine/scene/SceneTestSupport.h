/*
 * Appends one "name:event" string to a log owned by the test for each pointer event or life cycle
 * hook a component receives. Because the name comes first, several nodes can share one log and a
 * test can compare the whole sequence at once.
 */
#pragma once
// Small components for scene tests: a hit target that records the pointer events it
// gets, and a hook recorder.

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/PointerEvent.h"

#include <string>
#include <vector>

namespace vistrel::testing {

class RecordingTarget : public Component {
public:
    // By default the target handles down, up, click and drag; a test passes another mask to let
    // events go past it.
    RecordingTarget(Node& node, std::vector<std::string>& log,
        uint32_t handlers
        = HandlesPointerDown | HandlesPointerUp | HandlesPointerClick | HandlesDrag)
        : Component(node)
        , _log(log)
        , _handlers(handlers)
    {
    }
    // This does not depend on the handler mask, so a target that handles nothing can still be hit.
    bool IsRaycastTarget() const override { return true; }
    uint32_t PointerHandlers() const override { return _handlers; }
    void OnPointerDown(PointerEvent&) override { _log.push_back(GetNode().Name() + ":down"); }
    void OnPointerUp(PointerEvent&) override { _log.push_back(GetNode().Name() + ":up"); }
    void OnPointerClick(PointerEvent&) override { _log.push_back(GetNode().Name() + ":click"); }
    void OnDrag(PointerEvent& e) override
    {
        // The casts cut off fractions, so drags should move by whole units to give a predictable
        // string.
        _log.push_back(GetNode().Name() + ":drag " + std::to_string(int(e.delta.x)) + ","
            + std::to_string(int(e.delta.y)));
    }

private:
    // Held by reference: the log must outlive the component.
    std::vector<std::string>& _log;
    uint32_t _handlers;
};

class HookRecorder : public Component {
public:
    HookRecorder(Node& node, std::vector<std::string>& log)
        : Component(node)
        , _log(log)
    {
    }

protected:
    void OnCreated() override { _log.push_back(GetNode().Name() + ":created"); }
    void OnEnabled() override { _log.push_back(GetNode().Name() + ":enabled"); }
    void OnDisabled() override { _log.push_back(GetNode().Name() + ":disabled"); }
    void OnStart() override { _log.push_back(GetNode().Name() + ":start"); }
    void OnUpdate() override { _log.push_back(GetNode().Name() + ":update"); }
    void OnDestroyed() override { _log.push_back(GetNode().Name() + ":destroyed"); }

private:
    std::vector<std::string>& _log;
};

} // namespace vistrel::testing
