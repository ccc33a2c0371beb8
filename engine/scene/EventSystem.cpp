/*
 * Chooses the handlers of a pointer when it goes down and keeps them in _pressed under its id, so
 * moves and the release look them up instead of searching again. Handlers and the focus are stored
 * as a component with its NodeRef, which is checked before the pointer is handed out. Callbacks
 * may change this state, so it is updated before they run and they work from copies.
 */
#include "engine/scene/EventSystem.h"

#include "engine/scene/Scene.h"

namespace vistrel {

EventSystem::EventSystem(Scene& scene)
    : _scene(scene)
{
}

void EventSystem::SetEnabled(bool enabled)
{
    _enabled = enabled;
    if (!enabled)
        _pressed.clear();
}

Component* EventSystem::FindHandler(Node* node, uint32_t kind)
{
    // Disabled handlers are passed over, so a press on a disabled button can reach an enabled
    // handler on a parent.
    for (; node; node = node->Parent()) {
        for (auto& component : node->Components()) {
            if ((component->PointerHandlers() & kind) && component->ActiveAndEnabled())
                return component.get();
        }
    }
    return nullptr;
}

EventSystem::Handler EventSystem::Track(Component* component)
{
    if (!component)
        return {};
    return {NodeRef(&component->GetNode()), component};
}

PointerEvent EventSystem::MakeEvent(int pointerId, Vector2 screen, const Press& press) const
{
    PointerEvent event;
    event.pointerId = pointerId;
    event.position = screen;
    event.delta = screen - press.lastPosition;
    event.pressPosition = press.pressPosition;
    event.pressNode = press.pressNode;
    if (auto hit = _scene.Raycast(screen))
        event.hitNode = hit->node;
    return event;
}

void EventSystem::PointerDown(int pointerId, Vector2 screen)
{
    if (!_enabled)
        return;
    Press press;
    press.pressPosition = screen;
    press.lastPosition = screen;
    Node* hitNode = nullptr;
    if (auto hit = _scene.Raycast(screen))
        hitNode = hit->node;
    press.pressNode = hitNode;
    // Focus survives a press on the focused node or its descendants; hitting nothing at all drops
    // it.
    if (Component* focused = Focused(); focused
        && (!hitNode
            || (hitNode != &focused->GetNode() && !hitNode->IsDescendantOf(focused->GetNode()))))
        SetFocus(nullptr);
    press.down = Track(FindHandler(hitNode, HandlesPointerDown));
    press.up = Track(FindHandler(hitNode, HandlesPointerUp));
    press.click = Track(FindHandler(hitNode, HandlesPointerClick));
    press.drag = Track(FindHandler(hitNode, HandlesDrag));
    _pressed[pointerId] = press;

    PointerEvent event = MakeEvent(pointerId, screen, press);
    if (Component* down = press.down.Get())
        down->OnPointerDown(event);
}

void EventSystem::PointerMove(int pointerId, Vector2 screen)
{
    auto found = _pressed.find(pointerId);
    if (!_enabled || found == _pressed.end())
        return;
    PointerEvent event = MakeEvent(pointerId, screen, found->second);
    // Updated after MakeEvent, which takes the delta from the old value: x going 10, 14, 15 gives
    // deltas of 4 and 1.
    found->second.lastPosition = screen;
    // Copied because OnDrag may erase this entry, for instance by switching the system off.
    Handler drag = found->second.drag;
    if (Component* component = drag.Get())
        component->OnDrag(event);
}

void EventSystem::PointerUp(int pointerId, Vector2 screen)
{
    auto found = _pressed.find(pointerId);
    if (!_enabled || found == _pressed.end())
        return;
    Press press = found->second;
    // Erased before the callbacks, so IsPointerDown is already false inside them.
    _pressed.erase(found);
    PointerEvent event = MakeEvent(pointerId, screen, press);

    // The release goes to the handler chosen at the press, wherever the pointer is now.
    if (Component* up = press.up.Get())
        up->OnPointerUp(event);

    // Looked up after OnPointerUp, so a handler disabled by the release gets no click.
    Component* clickNow = FindHandler(event.hitNode.Get(), HandlesPointerClick);
    if (Component* click = press.click.Get(); click && click == clickNow)
        click->OnPointerClick(event);
}

// ============================================================================
// Keyboard focus
// ============================================================================

Component* EventSystem::Focused() const
{
    Component* component = _focus.Get();
    return component && component->ActiveAndEnabled() ? component : nullptr;
}

void EventSystem::SetFocus(Component* component)
{
    // Read from _focus rather than Focused(), so a holder that went inactive is still told it lost
    // the focus.
    Component* previous = _focus.Get();
    if (previous == component)
        return;
    _focus = Track(component);
    // The old holder hears first, so it can finish its edit before the new one starts.
    if (previous)
        previous->OnFocusChanged(false);
    // The old holder may have moved the focus again while being told; then this component hears
    // nothing.
    if (component && _focus.Get() == component)
        component->OnFocusChanged(true);
}

void EventSystem::TextInput(std::string_view text)
{
    if (Component* focused = Focused(); focused && !text.empty())
        focused->OnTextInput(text);
}

void EventSystem::EditKeyPressed(EditKey key)
{
    if (Component* focused = Focused())
        focused->OnEditKey(key);
}

} // namespace vistrel
