#include "engine/platform/InputSystem.h"

#include "engine/scene/EventSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace vistrel {

InputSystem::InputSystem(EventSystem& events)
    : _events(events)
{
}

void InputSystem::Handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        HandleMouseButton(event, event.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEMOTION:
        HandleMouseMotion(event);
        break;
    case SDL_MOUSEWHEEL:
        HandleWheel(event);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        HandleFinger(event);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        HandleKey(event, event.type == SDL_KEYDOWN);
        break;
    case SDL_TEXTINPUT:
        HandleText(event);
        break;
    case SDL_WINDOWEVENT:
        // Ctrl let go in another window never sends its release here.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            _leftCtrl = _rightCtrl = false;
        }
        break;
    default:
        break;
    }
}

void InputSystem::Update(double realSeconds)
{
    UpdateTextInput();
    if (!_wheelPair.down)
        return;
    _wheelIdle += realSeconds;
    if (_wheelIdle >= WheelIdleSeconds)
        LiftPair(_wheelPair);
}

void InputSystem::SetEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    if (!enabled)
        ForgetAll();
    _enabled = enabled;
}

int InputSystem::PointersDown() const
{
    int count = static_cast<int>(_fingers.size());
    if (_mouseMode == MouseMode::Drag)
        count += 1;
    for (const FingerPair* pair : {&_dragPair, &_wheelPair})
        count += pair->down ? 2 : 0;
    return count;
}

void InputSystem::ForgetAll()
{
    if (_mouseMode == MouseMode::Drag)
        _events.ForgetPointer(MousePointerId);
    _mouseMode = MouseMode::None;
    _mouseButton = 0;
    ForgetPair(_dragPair);
    ForgetPair(_wheelPair);
    for (auto& [finger, pointer] : _fingers)
        _events.ForgetPointer(pointer);
    _fingers.clear();
}

// ============================================================================
// Mouse
// ============================================================================

void InputSystem::HandleMouseButton(const SDL_Event& event, bool down)
{
    if (event.button.which == SDL_TOUCH_MOUSEID)
        return;
    _cursor = _metrics.FromWindow({float(event.button.x), float(event.button.y)});
    if (!_enabled)
        return;
    uint8_t button = event.button.button;

    if (!down) {
        if (_mouseMode == MouseMode::None || button != _mouseButton)
            return;
        if (_mouseMode == MouseMode::Pinch)
            LiftPair(_dragPair);
        else
            _events.PointerUp(MousePointerId, _cursor);
        _mouseMode = MouseMode::None;
        _mouseButton = 0;
        return;
    }

    if (_mouseMode != MouseMode::None)
        return;
    bool ctrl = _leftCtrl || _rightCtrl;
    MouseMode mode = MouseMode::None;
    if (button == SDL_BUTTON_LEFT)
        mode = ctrl ? MouseMode::Pinch : MouseMode::Drag;
    else if (button == SDL_BUTTON_RIGHT)
        mode = MouseMode::Pinch;
    if (mode == MouseMode::None)
        return;

    // A wheel pinch would make a third and fourth finger; it ends before the press.
    LiftPair(_wheelPair);
    _mouseMode = mode;
    _mouseButton = button;
    // A drag pinch presses its pair with its first movement, which says which way it goes.
    _pinchCentre = _pinchCursor = _cursor;
    if (mode == MouseMode::Drag)
        _events.PointerDown(MousePointerId, _cursor);
}

void InputSystem::HandleMouseMotion(const SDL_Event& event)
{
    if (event.motion.which == SDL_TOUCH_MOUSEID)
        return;
    _cursor = _metrics.FromWindow({float(event.motion.x), float(event.motion.y)});
    if (!_enabled || _mouseMode == MouseMode::None)
        return;
    if (_mouseMode == MouseMode::Drag) {
        _events.PointerMove(MousePointerId, _cursor);
        return;
    }
    // Up and right in, down and left out (screen y grows upwards); both fingers move, so
    // the spread changes by twice the distance.
    Vector2 moved = _cursor - _pinchCursor;
    _pinchCursor = _cursor;
    SpreadPair(_dragPair, _pinchCentre, 2 * (moved.x + moved.y));
}

// ============================================================================
// Wheel pinch
// ============================================================================

void InputSystem::HandleWheel(const SDL_Event& event)
{
    const SDL_MouseWheelEvent& wheel = event.wheel;
    if (wheel.which == SDL_TOUCH_MOUSEID)
        return;
#if SDL_VERSION_ATLEAST(2, 26, 0)
    _cursor = _metrics.FromWindow({float(wheel.mouseX), float(wheel.mouseY)});
#endif
    // A pinch needs the fingers to itself: no wheel while a button or a finger is down.
    if (!_enabled || _mouseMode != MouseMode::None || !_fingers.empty())
        return;
    // Trackpads scroll by fractions of a notch; hand-made events may only fill y.
    float notches = wheel.preciseY != 0 ? wheel.preciseY : float(wheel.y);
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        notches = -notches;
    if (notches == 0)
        return;

    SpreadPair(_wheelPair, _cursor, notches * WheelStepPixels);
    _wheelIdle = 0;
}

// ============================================================================
// Finger pairs
// ============================================================================

void InputSystem::SpreadPair(FingerPair& pair, Vector2 centre, float delta)
{
    // More than the whole zoom range at once is never needed, and it bounds the loop.
    delta = std::clamp(delta, -PinchRange, PinchRange);
    while (delta != 0) {
        if (!pair.down)
            PressPair(pair, centre, delta);
        float spread = pair.spread + delta;
        if (spread >= PinchMinimumSpread && spread <= PinchMaximumSpread) {
            MovePair(pair, spread);
            return;
        }
        float end = delta > 0 ? PinchMaximumSpread : PinchMinimumSpread;
        // A pair just pressed has room; one that has none goes up for a fresh one.
        float room = end - pair.spread;
        if (room != 0) {
            MovePair(pair, end);
            delta -= room;
        }
        centre = pair.centre;
        LiftPair(pair);
    }
}

void InputSystem::PressPair(FingerPair& pair, Vector2 centre, float delta)
{
    float spread = delta > 0 ? PinchMinimumSpread : PinchMaximumSpread;
    // Both fingers must land on the screen to be taken up: a zoom-out pair near an edge
    // is narrower (it runs out sooner and presses again), and one that cannot be narrow
    // enough moves its centre in from the edge.
    float width = _metrics.OutputPixels().x;
    float reach = std::min(centre.x, width - centre.x) - PinchEdgePixels;
    if (delta < 0)
        spread = std::clamp(2 * reach, PinchMinimumSpread + WheelStepPixels, spread);
    float half = spread / 2 + PinchEdgePixels;
    if (width > 2 * half)
        centre.x = std::clamp(centre.x, half, width - half);
    pair.down = true;
    pair.centre = centre;
    pair.spread = spread;
    Vector2 offset{spread / 2, 0};
    _events.PointerDown(pair.ids[0], centre - offset);
    _events.PointerDown(pair.ids[1], centre + offset);
}

void InputSystem::MovePair(FingerPair& pair, float spread)
{
    pair.spread = spread;
    Vector2 offset{spread / 2, 0};
    _events.PointerMove(pair.ids[0], pair.centre - offset);
    _events.PointerMove(pair.ids[1], pair.centre + offset);
}

void InputSystem::LiftPair(FingerPair& pair)
{
    if (!pair.down)
        return;
    pair.down = false;
    // The first finger lifts first.
    Vector2 offset{pair.spread / 2, 0};
    _events.PointerUp(pair.ids[0], pair.centre - offset);
    _events.PointerUp(pair.ids[1], pair.centre + offset);
}

void InputSystem::ForgetPair(FingerPair& pair)
{
    if (!pair.down)
        return;
    pair.down = false;
    _events.ForgetPointer(pair.ids[0]);
    _events.ForgetPointer(pair.ids[1]);
}

// ============================================================================
// Touch
// ============================================================================

void InputSystem::HandleFinger(const SDL_Event& event)
{
    const SDL_TouchFingerEvent& touch = event.tfinger;
    if (!_enabled || touch.touchId == SDL_MOUSE_TOUCHID)
        return;
    Vector2 position = _metrics.FromNormalized({touch.x, touch.y});
    auto found = _fingers.find(touch.fingerId);

    if (event.type == SDL_FINGERDOWN) {
        // SDL may reuse a finger id whose release we never saw (switched off meanwhile).
        if (found != _fingers.end())
            return;
        int pointer = FirstTouchPointerId;
        for (bool taken = true; taken;) {
            taken = false;
            for (auto& [finger, id] : _fingers)
                taken |= id == pointer;
            if (taken)
                ++pointer;
        }
        _fingers.emplace(touch.fingerId, pointer);
        _events.PointerDown(pointer, position);
        return;
    }
    if (found == _fingers.end())
        return;
    int pointer = found->second;
    if (event.type == SDL_FINGERMOTION) {
        _events.PointerMove(pointer, position);
    } else {
        _fingers.erase(found);
        _events.PointerUp(pointer, position);
    }
}

// ============================================================================
// Keys
// ============================================================================

void InputSystem::HandleKey(const SDL_Event& event, bool down)
{
    switch (event.key.keysym.sym) {
    case SDLK_LCTRL:
        _leftCtrl = down;
        break;
    case SDLK_RCTRL:
        _rightCtrl = down;
        break;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        // One press is one back key, however long it is held and repeats.
        if (down && event.key.repeat == 0 && _enabled)
            _backKeyPressed.Invoke(BackKeyCode);
        break;
    default:
        // Held keys repeat, as they do in any text field.
        if (down && _enabled)
            HandleEditKey(event.key.keysym.sym);
        break;
    }
}

void InputSystem::HandleEditKey(int key)
{
    switch (key) {
    case SDLK_BACKSPACE:
        _events.EditKeyPressed(EditKey::Backspace);
        break;
    case SDLK_DELETE:
        _events.EditKeyPressed(EditKey::Delete);
        break;
    case SDLK_LEFT:
        _events.EditKeyPressed(EditKey::Left);
        break;
    case SDLK_RIGHT:
        _events.EditKeyPressed(EditKey::Right);
        break;
    case SDLK_HOME:
        _events.EditKeyPressed(EditKey::Home);
        break;
    case SDLK_END:
        _events.EditKeyPressed(EditKey::End);
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        _events.EditKeyPressed(EditKey::Enter);
        break;
    case SDLK_v:
        if ((_leftCtrl || _rightCtrl) && _events.WantsTextInput() && SDL_HasClipboardText()) {
            char* text = SDL_GetClipboardText();
            _events.TextInput(text ? text : "");
            SDL_free(text);
        }
        break;
    default:
        break;
    }
}

// ============================================================================
// Text
// ============================================================================

void InputSystem::HandleText(const SDL_Event& event)
{
    if (_enabled)
        _events.TextInput(event.text.text);
}

void InputSystem::UpdateTextInput()
{
    // Without a video system there is no text input to switch (tests, tools).
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    int wanted = _enabled && _events.WantsTextInput() ? 1 : 0;
    if (wanted == _textInputOn)
        return;
    _textInputOn = wanted;
    if (wanted)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

} // namespace vistrel
