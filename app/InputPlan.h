#pragma once
// Input that plays itself: taps, drags, two-finger pinches, key presses and pauses,
// turned into SDL's own events (mouse, touch, keyboard) and pushed when they fall due,
// so they go the whole way a person's input does. The built-in player plans its moves
// with it, and --script files are read into one. Positions are screen pixels
// (bottom-left origin); gestures queue one after another.
//
//     InputPlan plan(input);
//     plan.Tap({270, 640});
//     plan.Pinch({270, 640}, 60, 160, 0.4);
//     plan.Update(clock.FrameDelta());   // each frame, before SDL's events are polled

#include "engine/core/Vector2.h"

#include <SDL2/SDL_events.h>

#include <deque>

namespace vistrel {

class InputSystem;

class InputPlan {
public:
    // How long a tap holds the button down: well inside a tap.
    static constexpr double PressSeconds = 0.1;
    // Motion events per drag or pinch: enough for the gesture handling to follow.
    static constexpr int GestureSteps = 12;

    explicit InputPlan(const InputSystem& input);

    bool Empty() const { return _events.empty(); }
    // Seconds until everything planned has been sent.
    double SecondsLeft() const { return _end - _clock; }

    // Moves the plan on by `seconds` and pushes the events due by then.
    void Update(double seconds);

    void Tap(Vector2 at, double press = PressSeconds);
    void Drag(Vector2 from, Vector2 to, double seconds);
    // Two touch fingers on a slant through `centre`, each `fromSpread` away from it,
    // moving to `toSpread`.
    void Pinch(Vector2 centre, float fromSpread, float toSpread, double seconds);
    void Key(SDL_Keycode key);
    void Wait(double seconds);

private:
    // One event, due `at` seconds after the plan began.
    struct Planned {
        double at;
        SDL_Event event;
    };

    // Starts a new gesture where the last one ends.
    double Start() const { return _end; }
    void Add(double at, const SDL_Event& event);
    SDL_Event MouseButton(Vector2 at, bool down) const;
    SDL_Event MouseMotion(Vector2 at) const;
    SDL_Event Finger(Uint32 type, SDL_FingerID finger, Vector2 at) const;
    // Screen pixels (bottom-left origin) as window points (top-left origin).
    Vector2 ToWindow(Vector2 screenPixels) const;

    const InputSystem& _input;
    std::deque<Planned> _events;
    double _clock = 0;
    double _end = 0;
};

} // namespace vistrel
