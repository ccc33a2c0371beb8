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
    if (!_wheelDown)
        return;
    _wheelIdle += realSeconds;
    if (_wheelIdle >= WheelIdleSeconds)
        LiftWheelPair();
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
    if (_mouseMode == MouseMode::Pinch)
        count += 2;
    if (_wheelDown)
        count += 2;
    return count;
}

void InputSystem::ForgetAll()
{
    if (_mouseMode != MouseMode::None)
        _events.ForgetPointer(MousePointerId);
    if (_mouseMode == MouseMode::Pinch)
        _events.ForgetPointer(MirrorPointerId);
    _mouseMode = MouseMode::None;
    _mouseButton = 0;
    if (_wheelDown) {
        _events.ForgetPointer(WheelPointerIds[0]);
        _events.ForgetPointer(WheelPointerIds[1]);
        _wheelDown = false;
    }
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
        // The first finger lifts first, like the pair of a wheel pinch.
        _events.PointerUp(MousePointerId, _cursor);
        if (_mouseMode == MouseMode::Pinch)
            _events.PointerUp(MirrorPointerId, Mirror(_cursor));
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
    LiftWheelPair();
    _mouseMode = mode;
    _mouseButton = button;
    _pinchCentre = _cursor;
    _events.PointerDown(MousePointerId, _cursor);
    if (mode == MouseMode::Pinch)
        _events.PointerDown(MirrorPointerId, Mirror(_cursor));
}

void InputSystem::HandleMouseMotion(const SDL_Event& event)
{
    if (event.motion.which == SDL_TOUCH_MOUSEID)
        return;
    _cursor = _metrics.FromWindow({float(event.motion.x), float(event.motion.y)});
    if (!_enabled || _mouseMode == MouseMode::None)
        return;
    _events.PointerMove(MousePointerId, _cursor);
    if (_mouseMode == MouseMode::Pinch)
        _events.PointerMove(MirrorPointerId, Mirror(_cursor));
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

    float step = notches * WheelStepPixels;
    float start = notches > 0 ? WheelMinimumSpread : WheelMaximumSpread;
    if (!_wheelDown) {
        PressWheelPair(_cursor, start);
    } else if (float spread = _wheelSpread + step;
               spread < WheelMinimumSpread || spread > WheelMaximumSpread) {
        Vector2 centre = _wheelCentre;
        LiftWheelPair();
        PressWheelPair(centre, start);
    }
    MoveWheelPair(std::clamp(_wheelSpread + step, WheelMinimumSpread, WheelMaximumSpread));
    _wheelIdle = 0;
}

void InputSystem::PressWheelPair(Vector2 centre, float spread)
{
    _wheelDown = true;
    _wheelCentre = centre;
    _wheelSpread = spread;
    _wheelIdle = 0;
    Vector2 half{spread / 2, 0};
    _events.PointerDown(WheelPointerIds[0], centre - half);
    _events.PointerDown(WheelPointerIds[1], centre + half);
}

void InputSystem::MoveWheelPair(float spread)
{
    _wheelSpread = spread;
    Vector2 half{spread / 2, 0};
    _events.PointerMove(WheelPointerIds[0], _wheelCentre - half);
    _events.PointerMove(WheelPointerIds[1], _wheelCentre + half);
}

void InputSystem::LiftWheelPair()
{
    if (!_wheelDown)
        return;
    _wheelDown = false;
    Vector2 half{_wheelSpread / 2, 0};
    _events.PointerUp(WheelPointerIds[0], _wheelCentre - half);
    _events.PointerUp(WheelPointerIds[1], _wheelCentre + half);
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
