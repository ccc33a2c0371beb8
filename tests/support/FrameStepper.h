#pragma once
// Steps frames on a manual clock, the way the game's frame loop does, so tests never
// wait for real time to pass.

#include "engine/core/Clock.h"
#include "engine/core/Scheduler.h"

#include <functional>

namespace vistrel::testing {

class FrameStepper {
public:
    FrameStepper();
    ManualClock clock;
    Scheduler scheduler;

    // Extra per-frame work between the scheduler and the end of the frame (HTTP polls).
    std::function<void()> afterUpdate;

    // One frame of `seconds`: advance the clock, update, after-update, end of frame.
    void Step(double seconds = 1.0 / 60.0);
    // Steps frames until `seconds` of clock time have passed.
    void Run(double seconds, double frame = 1.0 / 60.0);
};

} // namespace vistrel::testing
