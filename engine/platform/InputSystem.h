#pragma once
// Turns SDL's input events into the scene's pointer events and the back key: the left
// mouse button and every touch finger become pointers, and a mouse can pinch. It
// neither hit-tests nor interprets gestures (the scene's EventSystem and the game's
// components do that); it never polls SDL itself: the frame loop hands it each event.
//
// Pointer ids, so that no two sources ever share one:
//   0       the mouse (left button)
//   0, 1    the finger pair of a ctrl-drag or right-button pinch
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
// Mouse pinches, so zooming is playable without a touch screen. Both are a pair of
// made-up fingers on a horizontal line through a centre, spread apart to zoom in and
// drawn together to zoom out; each pair goes down only where both of its fingers land on
// the screen, so neither is lost past a window edge. A pair has PinchRange pixels of
// spread between PinchMinimumSpread and PinchMaximumSpread (the pictures' whole zoom
// range); a step past either end lifts it and presses a fresh pair at the other end, so
// the mouse zooms any distance both ways and every step counts.
// - Wheel: each notch away from the user spreads the pair by WheelStepPixels (zoom in),
//   each notch toward the user draws it together (zoom out), about the cursor where the
//   pair went down. The pair lifts after WheelIdleSeconds without a notch (no shorter
//   than the longest tap, so lifting is never taken for a tap) or when a mouse button
//   goes down.
// - Drag: a left drag with Ctrl held, or a drag with the right button, pinches about the
//   press point: moving toward the upper right spreads the pair by twice the distance
//   moved (zoom in), moving toward the lower left draws it together (zoom out). The pair
//   goes down with the first movement: narrow to zoom in, wide to zoom out.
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
    static constexpr float PinchMinimumSpread = 64;
    static constexpr float PinchRange = 256;
    static constexpr float PinchMaximumSpread = PinchMinimumSpread + PinchRange;
    // A pair presses no closer than this to a screen edge.
    static constexpr float PinchEdgePixels = 8;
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

    // Two made-up fingers `spread` pixels apart on a horizontal line through `centre`.
    struct FingerPair {
        FingerPair(int first, int second)
            : ids{first, second}
        {
        }
        int ids[2];
        bool down = false;
        Vector2 centre;
        float spread = 0;
    };
    // Spreads (positive) or draws together the pair about `centre`, pressing it first
    // when it is up and a fresh one whenever it runs out of room.
    void SpreadPair(FingerPair& pair, Vector2 centre, float delta);
    // Presses the pair at the end of its range that a step of sign `delta` heads away
    // from, moved in from the screen's edges as far as both fingers need.
    void PressPair(FingerPair& pair, Vector2 centre, float delta);
    void MovePair(FingerPair& pair, float spread);
    void LiftPair(FingerPair& pair);
    void ForgetPair(FingerPair& pair);
    void ForgetAll();

    EventSystem& _events;
    WindowMetrics _metrics;
    bool _enabled = true;
    CallbackList<int> _backKeyPressed;

    // The cursor in screen pixels, as of the last mouse event.
    Vector2 _cursor;
    MouseMode _mouseMode = MouseMode::None;
    uint8_t _mouseButton = 0;
    // Where a drag pinch was pressed, and the cursor as of its last step.
    Vector2 _pinchCentre;
    Vector2 _pinchCursor;
    FingerPair _dragPair{MousePointerId, MirrorPointerId};

    FingerPair _wheelPair{WheelPointerIds[0], WheelPointerIds[1]};
    double _wheelIdle = 0;

    // SDL finger id -> pointer id.
    std::map<int64_t, int> _fingers;

    bool _leftCtrl = false;
    bool _rightCtrl = false;
    // What this input system last told SDL; unknown until the first Update.
    int _textInputOn = -1;
};

} // namespace vistrel
