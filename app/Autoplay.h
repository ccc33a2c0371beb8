#pragma once
// A built-in player for unattended runs (--autoplay): it finds each level's differences
// by tapping them one after another, at a human pace, through SDL's own mouse events,
// so the taps go the whole way a player's do (InputSystem, the event system, the
// pictures' gesture handling). It waits while a level loads or a popup is up, and keeps
// going level after level until the run ends. The pace and the order of the taps come
// from the seed alone, so a headless run with the same seed and frame count repeats
// exactly.
//
//     Autoplay player(project, input, seed);
//     player.Update(clock.FrameDelta()); // each frame, before SDL's events are polled

#include "engine/core/Vector2.h"

#include <cstdint>
#include <random>

namespace vistrel {

class InputSystem;
class Project;

class Autoplay {
public:
    // Seconds between one tap and the next, a player's pace; each gap is drawn anew.
    static constexpr double ShortestGap = 0.6;
    static constexpr double LongestGap = 1.0;
    // How long the button stays down: well inside a tap.
    static constexpr double PressSeconds = 0.1;

    Autoplay(Project& project, InputSystem& input, uint64_t seed);

    // Once per frame with the game seconds since the previous one; pushes the frame's
    // mouse events (if any) for the frame loop to poll.
    void Update(double seconds);

    int TapsMade() const { return _taps; }

private:
    // The game screen with its attempt running and no popup over it.
    bool CanPlay() const;
    // An unfound difference picked by the seed; -1 when all are found.
    int PickDifference();
    // A difference's centre on the upper picture, in screen pixels.
    Vector2 DifferencePoint(int id) const;
    void PushButton(Vector2 screenPixels, bool down);
    double NextGap();

    Project& _project;
    InputSystem& _input;
    std::mt19937_64 _random;
    double _wait = 0;
    bool _pressed = false;
    Vector2 _pressedAt;
    int _taps = 0;
};

} // namespace vistrel
