/*
 * Turns gestures into SDL events with due times, and pushes them into SDL's queue as the clock
 * passes those times. Each gesture starts at _end and moves it on through Add, so gestures called
 * back to back play one after another. Update must run every frame; it sets the clock back to zero
 * once all is sent and any wait is over.
 */
#include "app/InputPlan.h"

#include "engine/platform/InputSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

// The touch device of planned fingers: any id but SDL's stand-in for the mouse.
constexpr SDL_TouchID TouchDevice = 1;

} // namespace

InputPlan::InputPlan(const InputSystem& input)
    : _input(input)
{
}

void InputPlan::Update(double seconds)
{
    _clock += seconds;
    while (!_events.empty() && _events.front().at <= _clock) {
        // SDL copies the event into its own queue, so the entry can be dropped straight after.
        SDL_PushEvent(&_events.front().event);
        _events.pop_front();
    }
    // Done: the next gesture starts from now.
    if (_events.empty() && _clock >= _end)
        _clock = _end = 0;
}

void InputPlan::Add(double at, const SDL_Event& event)
{
    // Kept in time order; equal times keep the order they were added in.
    auto later = std::upper_bound(_events.begin(), _events.end(), at,
        [](double time, const Planned& planned) { return time < planned.at; });
    _events.insert(later, Planned{at, event});
    // The latest due time is where the next gesture starts.
    _end = std::max(_end, at);
}

void InputPlan::Tap(Vector2 at, double press)
{
    // After Wait(1) on a fresh plan, the motion and the press fall due at 1.0 and the release at
    // 1.1.
    double start = Start();
    Add(start, MouseMotion(at));
    Add(start, MouseButton(at, true));
    Add(start + press, MouseButton(at, false));
}

void InputPlan::Drag(Vector2 from, Vector2 to, double seconds)
{
    double start = Start();
    Add(start, MouseMotion(from));
    Add(start, MouseButton(from, true));
    // A drag of 0.6 seconds moves every 0.05. The twelfth motion lands exactly on `to` at the same
    // time as the release, and goes first because it was added first.
    for (int step = 1; step <= GestureSteps; ++step) {
        float t = float(step) / GestureSteps;
        Add(start + seconds * t, MouseMotion(from + (to - from) * t));
    }
    Add(start + seconds, MouseButton(to, false));
}

void InputPlan::Pinch(Vector2 centre, float fromSpread, float toSpread, double seconds)
{
    double start = Start();
    // On a slant, as a hand holds a phone.
    Vector2 direction{0.8f, 0.6f};
    // The direction has length 1 (0.64 + 0.36), so a spread is a distance in pixels. Around {270,
    // 640}, a spread of 60 puts finger 1 at {222, 604} and finger 2 at {318, 676}.
    auto at = [&](float spread, int side) { return centre + direction * (spread * float(side)); };
    Add(start, Finger(SDL_FINGERDOWN, 1, at(fromSpread, -1)));
    Add(start, Finger(SDL_FINGERDOWN, 2, at(fromSpread, 1)));
    for (int step = 1; step <= GestureSteps; ++step) {
        float t = float(step) / GestureSteps;
        float spread = fromSpread + (toSpread - fromSpread) * t;
        Add(start + seconds * t, Finger(SDL_FINGERMOTION, 1, at(spread, -1)));
        Add(start + seconds * t, Finger(SDL_FINGERMOTION, 2, at(spread, 1)));
    }
    // The fingers rest for PressSeconds after their last motion, so a pinch takes `seconds` + 0.1
    // in all.
    double end = start + seconds + PressSeconds;
    Add(end, Finger(SDL_FINGERUP, 1, at(toSpread, -1)));
    Add(end, Finger(SDL_FINGERUP, 2, at(toSpread, 1)));
}

void InputPlan::Key(SDL_Keycode key)
{
    double start = Start();
    for (bool down : {true, false}) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        Add(down ? start : start + PressSeconds, event);
    }
}

void InputPlan::Wait(double seconds)
{
    // Adds no event, so Empty() can be true while SecondsLeft() is still above zero. A negative
    // wait counts as none.
    _end += std::max(0.0, seconds);
}

Vector2 InputPlan::ToWindow(Vector2 screenPixels) const
{
    const WindowMetrics& metrics = _input.Metrics();
    Vector2 perPoint = metrics.PixelsPerPoint();
    // The flip is done in pixels, before the division. With 2 pixels per point and 1920 pixels of
    // height, y = 1900 becomes (1920 - 1900) / 2 = 10 points from the top.
    return {screenPixels.x / perPoint.x, (metrics.OutputPixels().y - screenPixels.y) / perPoint.y};
}

SDL_Event InputPlan::MouseButton(Vector2 at, bool down) const
{
    Vector2 point = ToWindow(at);
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.which = 0;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = int(std::lround(point.x));
    event.button.y = int(std::lround(point.y));
    return event;
}

SDL_Event InputPlan::MouseMotion(Vector2 at) const
{
    Vector2 point = ToWindow(at);
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = 0;
    event.motion.x = int(std::lround(point.x));
    event.motion.y = int(std::lround(point.y));
    return event;
}

SDL_Event InputPlan::Finger(Uint32 type, SDL_FingerID finger, Vector2 at) const
{
    // Touches come normalized to the window, from its top left.
    Vector2 pixels = _input.Metrics().OutputPixels();
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = TouchDevice;
    event.tfinger.fingerId = finger;
    event.tfinger.x = at.x / pixels.x;
    // In a 1280-pixel-high window, y = 320 from the bottom becomes 0.75 from the top.
    event.tfinger.y = (pixels.y - at.y) / pixels.y;
    event.tfinger.pressure = type == SDL_FINGERUP ? 0 : 1;
    return event;
}

} // namespace vistrel
