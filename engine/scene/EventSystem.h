#pragma once
// Routes pointers to components: a pointer going down hits the topmost raycast target
// and is handled by the nearest component at or above it that takes that kind of event;
// drags and the release go to the components chosen when it went down, and a click is
// sent when the release lands on the same click handler. Switched off, it drops every
// pointer (and forgets the ones that are down).
//
// It also keeps the keyboard focus: at most one component (a text field) receives typed
// text and editing keys. A press anywhere outside the focused component's node takes
// the focus away, and so does that node going inactive.

#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/PointerEvent.h"

#include <map>
#include <string_view>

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

    // --- Keyboard focus ---
    // The focused component; null when there is none or it is gone or inactive.
    Component* Focused() const;
    // Moves the focus (null: nobody), telling the old and the new holder.
    void SetFocus(Component* component);
    // True while something wants typed text: the platform shows its keyboard then.
    bool WantsTextInput() const { return Focused() != nullptr; }
    // Typed text and editing keys, for the focused component. Delivered while switched
    // off too: switching off gates pointers, and a field keeps its focus meanwhile.
    void TextInput(std::string_view text);
    void EditKeyPressed(EditKey key);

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
    Handler _focus;
};

} // namespace vistrel
