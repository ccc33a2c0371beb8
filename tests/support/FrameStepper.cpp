/*
 * Runs a frame in fixed order: clock, scheduler, hook, end of frame.
 */
#include "support/FrameStepper.h"

namespace vistrel::testing {

FrameStepper::FrameStepper()
    : scheduler(clock)
{
    clock.BeginFrame();
}

void FrameStepper::Step(double seconds)
{
    clock.Advance(seconds);
    clock.BeginFrame();
    scheduler.Update();
    if (afterUpdate)
        afterUpdate();
    scheduler.EndOfFrame();
}

void FrameStepper::Run(double seconds, double frame)
{
    // Stopping half a frame early absorbs rounding: Run(0.1) at 1/60 takes 6 steps, not 7.
    double end = clock.RealTimeSinceStart() + seconds - frame / 2;
    while (clock.RealTimeSinceStart() < end)
        Step(frame);
}

} // namespace vistrel::testing
