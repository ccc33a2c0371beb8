#pragma once
// Behaviour attached to a node; lives and dies with it. Hooks, in the order they come:
// OnCreated (the first time the node is active in the hierarchy), OnEnabled / OnDisabled
// (each time the component becomes active-and-enabled or stops being so), OnStart
// (before its first OnUpdate), OnUpdate (every frame while active and enabled) and
// OnDestroyed. Routines started through the component stop when its node is
// deactivated or destroyed, so nothing runs for a hidden or dead owner.

#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/core/Vector2.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace vistrel {

class Node;
class RectTransform;
class Scene;
struct DrawContext;
struct PointerEvent;

enum PointerHandler : uint32_t {
    HandlesNone = 0,
    HandlesPointerDown = 1 << 0,
    HandlesPointerUp = 1 << 1,
    HandlesPointerClick = 1 << 2,
    HandlesDrag = 1 << 3,
};

// The editing keys a focused text field receives; the platform maps its own keys here.
enum class EditKey { Backspace, Delete, Left, Right, Home, End, Enter };

class Component {
public:
    explicit Component(Node& node);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& GetNode() const { return _node; }
    RectTransform& Transform() const;
    Scene& GetScene() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool ActiveAndEnabled() const;

    // Routines owned by this component: cancelled when the node is deactivated or
    // destroyed (disabling only the component leaves them running).
    void StartRoutine(Task<void> task);
    void After(double seconds, std::function<void()> call, TimeKind kind = TimeKind::Scaled);
    void StopRoutines();

    // --- Drawing and input, for widgets ---
    virtual void Draw(DrawContext&) const { }
    // True when this component takes pointer hits at the given local point.
    virtual bool IsRaycastTarget() const { return false; }
    virtual bool HitTest(Vector2 localPoint) const;
    virtual uint32_t PointerHandlers() const { return HandlesNone; }
    // The size this component would like its rectangle to have (text, images), for
    // layout groups and content size fitters. None: no opinion.
    virtual std::optional<Vector2> PreferredSize() const { return std::nullopt; }
    virtual void OnPointerDown(PointerEvent&) { }
    virtual void OnPointerUp(PointerEvent&) { }
    virtual void OnPointerClick(PointerEvent&) { }
    virtual void OnDrag(PointerEvent&) { }

    // --- Keyboard focus, for text entry (see EventSystem::SetFocus) ---
    // Typed text, UTF-8, possibly several characters at once from an input method.
    virtual void OnTextInput(std::string_view) { }
    virtual void OnEditKey(EditKey) { }
    // Raised when the event system gives this component the focus or takes it away.
    virtual void OnFocusChanged(bool) { }

protected:
    virtual void OnCreated() { }
    virtual void OnEnabled() { }
    virtual void OnDisabled() { }
    virtual void OnStart() { }
    virtual void OnUpdate() { }
    virtual void OnDestroyed() { }

private:
    friend class Node;
    friend class Scene;
    void Activate();
    void Deactivate(bool nodeGoingAway);
    void Destroy();
    void Update();

    Node& _node;
    bool _enabled = true;
    bool _created = false;
    bool _live = false; // OnEnabled ran and OnDisabled did not since
    bool _started = false;
    std::vector<ScheduleHandle> _routines;
};

} // namespace vistrel
