#pragma once
// Turns SDL's input events into the scene's pointer events and the back key: the left
// mouse button and every touch finger become pointers, and a mouse can pinch. It
// neither hit-tests nor interprets gestures (the scene's EventSystem and the game's
// components do that); it never polls SDL itself: the frame loop hands it each event.
//
// Pointer ids, so that no two sources ever share one:
//   0       the mouse (left button), and the cursor's finger of a mouse pinch
//   1       the mirrored finger of a ctrl-drag or right-button pinch
//   2, 3    the finger pair of a wheel pinch
//   10, ... touch fingers: each finger that goes down takes the lowest free id from 10
// SDL's mouse events made up from touches (and touches made up from the mouse) are
// ignored, so a touch is never counted twice.
//
// Text entry: typed text (SDL_TEXTINPUT, which carries what an input method composed)
// and the editing keys (backspace, delete, arrows, home, end, enter) go to the event
// system's focused component; Ctrl+V types the clipboard's text. SDL's text input, and
// with it a phone's on-screen keyboard, is on exactly while a component has the focus.
//
// Mouse pinches, so zooming is playable without a touch screen:
// - Wheel: a pair of fingers goes down on either side of the cursor (horizontally) and
//   each notch spreads them apart (away from the user, zoom in) or together by
//   WheelStepPixels, about the point where the pair went down. The pair lifts after
//   WheelIdleSeconds without a notch (no shorter than the longest tap, so lifting is
//   never taken for a tap) or when a mouse button goes down. The spread stays within
//   WheelMinimumSpread..WheelMaximumSpread, 256 pixels apart (the pictures' whole zoom
//   range): the pair starts at the near end to zoom in and at the far end to zoom out,
//   and a notch past either end lifts it and presses it again at the other, so the
//   wheel zooms any distance both ways.
// - Drag: a left drag with Ctrl held, or a drag with the right button, pinches about the
//   press point: the cursor is one finger and its mirror image through the press point
//   is the other, so moving away from the press point zooms in and coming back undoes
//   it. Both fingers start on the press point, so a drag never zooms out past where it
//   began; zooming out is the wheel's job.
//
//     InputSystem input(scene.Events());
//     input.SetWindowMetrics(WindowMetrics(windowPoints, outputPixels));
//     Subscription back = input.BackKeyPressed().Subscribe([](int key) { ... });
//     while (SDL_PollEvent(&event)) input.Handle(event);
//     input.Update(clock.RealFrameDelta());

#include "engine/core/CallbackList.h"
#include "engine/core/Vector2.h"
#include "engine/platform/WindowMetrics.h"

#include <cstdint>
#include <map>

union SDL_Event;

namespace vistrel {

class EventSystem;

class InputSystem {
public:
    static constexpr int MousePointerId = 0;
    static constexpr int MirrorPointerId = 1;
    static constexpr int WheelPointerIds[2] = {2, 3};
    static constexpr int FirstTouchPointerId = 10;
    // The key code the back key (Escape, Android's back) is raised with.
    static constexpr int BackKeyCode = 27;

    static constexpr float WheelStepPixels = 32;
    static constexpr float WheelMinimumSpread = 64;
    static constexpr float WheelMaximumSpread = WheelMinimumSpread + 256;
    static constexpr double WheelIdleSeconds = 0.5;

    explicit InputSystem(EventSystem& events);
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    void SetWindowMetrics(WindowMetrics metrics) { _metrics = metrics; }
    const WindowMetrics& Metrics() const { return _metrics; }

    void Handle(const SDL_Event& event);
    // Once per frame with the real seconds since the previous frame. Also switches SDL's
    // text input on or off to match the focus.
    void Update(double realSeconds);

    // Switched off, pointers that are down are forgotten without a release (as the
    // event system does when it is switched off) and nothing is delivered, the back key
    // included, until it is switched on again; presses made meanwhile stay ignored.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);

    // Raised once per press of the back key, with BackKeyCode.
    CallbackList<int>& BackKeyPressed() { return _backKeyPressed; }

    // How many pointers this input system holds down in the event system.
    int PointersDown() const;

private:
    enum class MouseMode { None, Drag, Pinch };

    void HandleMouseButton(const SDL_Event& event, bool down);
    void HandleMouseMotion(const SDL_Event& event);
    void HandleWheel(const SDL_Event& event);
    void HandleFinger(const SDL_Event& event);
    void HandleKey(const SDL_Event& event, bool down);
    void HandleEditKey(int key);
    void HandleText(const SDL_Event& event);
    void UpdateTextInput();

    Vector2 Mirror(Vector2 cursor) const { return _pinchCentre * 2 - cursor; }
    void PressWheelPair(Vector2 centre, float spread);
    void MoveWheelPair(float spread);
    void LiftWheelPair();
    void ForgetAll();

    EventSystem& _events;
    WindowMetrics _metrics;
    bool _enabled = true;
    CallbackList<int> _backKeyPressed;

    // The cursor in screen pixels, as of the last mouse event.
    Vector2 _cursor;
    MouseMode _mouseMode = MouseMode::None;
    uint8_t _mouseButton = 0;
    Vector2 _pinchCentre;

    bool _wheelDown = false;
    Vector2 _wheelCentre;
    float _wheelSpread = 0;
    double _wheelIdle = 0;

    // SDL finger id -> pointer id.
    std::map<int64_t, int> _fingers;

    bool _leftCtrl = false;
    bool _rightCtrl = false;
    // What this input system last told SDL; unknown until the first Update.
    int _textInputOn = -1;
};

} // namespace vistrel
