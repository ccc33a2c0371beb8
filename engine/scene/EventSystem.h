#pragma once
// Routes pointers to components: a pointer going down hits the topmost raycast target
// and is handled by the nearest component at or above it that takes that kind of event;
// drags and the release go to the components chosen when it went down, and a click is
// sent when the release lands on the same click handler. Switched off, it drops every
// pointer (and forgets the ones that are down).

#include "engine/core/Vector2.h"
#include "engine/scene/PointerEvent.h"

#include <map>

namespace vistrel {

class Scene;

class EventSystem {
public:
    explicit EventSystem(Scene& scene);

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);

    void PointerDown(int pointerId, Vector2 screen);
    void PointerMove(int pointerId, Vector2 screen);
    void PointerUp(int pointerId, Vector2 screen);
    // Drops one pointer that is down without telling its handlers, as switching off
    // does for all of them (an input source that was switched off forgets its own).
    void ForgetPointer(int pointerId) { _pressed.erase(pointerId); }
    bool IsPointerDown(int pointerId) const { return _pressed.contains(pointerId); }
    size_t PointersDown() const { return _pressed.size(); }

    // The nearest active, enabled component at or above the node that takes `kind`.
    static Component* FindHandler(Node* node, uint32_t kind);

private:
    struct Handler {
        NodeRef node;
        Component* component = nullptr;
        Component* Get() const { return node ? component : nullptr; }
    };
    struct Press {
        Handler down, up, click, drag;
        Vector2 pressPosition;
        Vector2 lastPosition;
        NodeRef pressNode;
    };
    static Handler Track(Component* component);
    PointerEvent MakeEvent(int pointerId, Vector2 screen, const Press& press) const;

    Scene& _scene;
    bool _enabled = true;
    std::map<int, Press> _pressed;
};

} // namespace vistrel
