/*
 * Drives the scheduler frame by frame through FrameStepper, whose clock moves only as frames are
 * stepped, so call counts and orders are exact. Each test starts routines, steps or runs some
 * frames and checks what the callbacks recorded in captured locals. A ScheduleHandle owns its
 * routine, so tests keep it in a local for as long as the routine should run, or detach it.
 */
#include "engine/core/Scheduler.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vistrel;
using vistrel::testing::FrameStepper;

TEST(SchedulerTest, EveryFrameRunsOncePerUpdateUntilCancelled)
{
    FrameStepper frames;
    int calls = 0;
    ScheduleHandle handle = frames.scheduler.EveryFrame([&] { ++calls; });
    frames.Step();
    frames.Step();
    EXPECT_EQ(calls, 2);
    handle.Cancel();
    frames.Step();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(handle.Active());
}

TEST(SchedulerTest, DestroyingTheHandleCancels)
{
    FrameStepper frames;
    int calls = 0;
    {
        // The inner block ends the handle's life between the two steps, with no call to Cancel.
        ScheduleHandle handle = frames.scheduler.EveryFrame([&] { ++calls; });
        frames.Step();
    }
    frames.Step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(frames.scheduler.ActiveCount(), 0u);
}

TEST(SchedulerTest, DetachedRoutineKeepsRunning)
{
    FrameStepper frames;
    int calls = 0;
    // Without Detach the temporary handle would die at the end of this statement and cancel the
    // routine before its first frame.
    frames.scheduler.EveryFrame([&] { ++calls; }).Detach();
    frames.Step();
    frames.Step();
    EXPECT_EQ(calls, 2);
}

TEST(SchedulerTest, SlowTickAddsSevenTicksPerSecondAtSixtyFrames)
{
    FrameStepper frames;
    int ticks = 0;
    ScheduleHandle handle = frames.scheduler.EverySlowTick([&] { ++ticks; });
    // Seven ticks in 60 frames is one every 8.57 frames. Restarting the interval at the frame that
    // ticked would wait nine frames each time and give only six, so the remainder has to carry
    // over.
    frames.Run(1.0);
    EXPECT_EQ(ticks, 7);
}

TEST(SchedulerTest, SlowTickDropsTicksMissedInALongFrame)
{
    FrameStepper frames;
    int ticks = 0;
    ScheduleHandle handle = frames.scheduler.EverySlowTick([&] { ++ticks; });
    // A two-second frame (the app was in the background) gives one tick, not fourteen.
    frames.Step(2.0);
    EXPECT_EQ(ticks, 1);
    // The next ordinary frame shows that the missed ticks are dropped, not paid back later.
    frames.Step(1.0 / 60.0);
    EXPECT_EQ(ticks, 1);
}

TEST(SchedulerTest, SlowTickIntervalIsConfigurable)
{
    FrameStepper frames;
    frames.scheduler.SetSlowTickInterval(0.5);
    int ticks = 0;
    ScheduleHandle handle = frames.scheduler.EverySlowTick([&] { ++ticks; });
    frames.Run(2.0);
    EXPECT_EQ(ticks, 4);
}

TEST(SchedulerTest, DelayedCallsFireOnceWhenDue)
{
    FrameStepper frames;
    std::vector<std::string> fired;
    // Started in the order a, b, c but due at 0.5, 0.1 and 0.2, so the firing order must come from
    // the due times.
    ScheduleHandle a = frames.scheduler.After(0.5, [&] { fired.push_back("a"); });
    ScheduleHandle b = frames.scheduler.After(0.1, [&] { fired.push_back("b"); });
    ScheduleHandle c = frames.scheduler.After(0.2, [&] { fired.push_back("c"); });
    c.Cancel();
    frames.Run(0.3);
    EXPECT_EQ(fired, std::vector<std::string>({"b"}));
    // Now 1.3 seconds in, well past a's delay; b must not fire a second time.
    frames.Run(1.0);
    EXPECT_EQ(fired, std::vector<std::string>({"b", "a"}));
    EXPECT_FALSE(a.Active());
}

TEST(SchedulerTest, ScaledDelaysStopWithTheTimeScaleAndRealOnesDoNot)
{
    FrameStepper frames;
    bool scaled = false, real = false;
    ScheduleHandle a = frames.scheduler.After(
        0.5, [&] { scaled = true; }, TimeKind::Scaled);
    ScheduleHandle b = frames.scheduler.After(
        0.5, [&] { real = true; }, TimeKind::Real);
    // At scale 0 the run below passes one real second and no scaled time, so only the real delay
    // comes due.
    frames.clock.SetTimeScale(0);
    frames.Run(1.0);
    EXPECT_FALSE(scaled);
    EXPECT_TRUE(real);
    frames.clock.SetTimeScale(1);
    frames.Run(1.0);
    EXPECT_TRUE(scaled);
}

// The app in the background holds game time whatever the scale; a stepped run's machine
// time follows the machine's clock, not its frames.
TEST(SchedulerTest, HeldGameTimeStandsAndMachineWaitsFollowTheMachine)
{
    FrameStepper frames;
    ManualClock machine;
    // Machine time now comes from a second clock that the frames do not move.
    frames.clock.FollowMachine(&machine);
    frames.Step();
    bool scaled = false, real = false, onMachine = false;
    int slowTicks = 0;
    // Given no time kind, this delay is expected to stand still with game time, like a scaled one.
    ScheduleHandle a = frames.scheduler.After(0.5, [&] { scaled = true; });
    ScheduleHandle b = frames.scheduler.After(
        0.5, [&] { real = true; }, TimeKind::Real);
    ScheduleHandle c = frames.scheduler.After(
        0.5, [&] { onMachine = true; }, TimeKind::Machine);
    ScheduleHandle d = frames.scheduler.EverySlowTick([&] { ++slowTicks; });
    frames.clock.HoldGameTime(true);
    const double scaledBefore = frames.clock.ScaledTime();
    const int ticksBefore = slowTicks;
    frames.Run(2.0);
    EXPECT_EQ(frames.clock.ScaledTime(), scaledBefore);
    EXPECT_EQ(slowTicks, ticksBefore);
    EXPECT_FALSE(scaled);
    EXPECT_TRUE(real);
    EXPECT_FALSE(onMachine) << "the machine's clock has not moved";

    // Passes the 0.5 second machine wait, but the callback still needs a frame to run in, hence
    // the step that follows.
    machine.Advance(0.6);
    frames.Step();
    EXPECT_TRUE(onMachine);
    // Released, game time runs again, at the scale it had.
    frames.clock.HoldGameTime(false);
    frames.Run(1.0);
    EXPECT_TRUE(scaled);
    EXPECT_GT(slowTicks, ticksBefore);
}

TEST(SchedulerTest, EveryMeasuresFromThePreviousCall)
{
    FrameStepper frames;
    std::vector<double> times;
    ScheduleHandle handle
        = frames.scheduler.Every(1.0, [&] { times.push_back(frames.clock.RealTimeSinceStart()); });
    // Quarter-second frames are exact in binary, so calls land on 1.0, 2.0 and 3.0 without
    // rounding error. The first comes after a full interval, not at the start.
    frames.Run(3.05, 0.25);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_DOUBLE_EQ(times[0], 1.0);
    EXPECT_DOUBLE_EQ(times[2], 3.0);
}

TEST(SchedulerTest, RoutinesStartedDuringAPassRunFromTheNextPass)
{
    FrameStepper frames;
    int inner = 0;
    // Declared outside the callback so that the inner routine outlives the pass that starts it; a
    // handle local to the callback would cancel it on return.
    ScheduleHandle innerHandle;
    ScheduleHandle outer = frames.scheduler.EveryFrame([&] {
        // Keeps the second pass from starting a replacement, which would cancel the routine being
        // counted.
        if (!innerHandle.Active())
            innerHandle = frames.scheduler.EveryFrame([&] { ++inner; });
    });
    frames.Step();
    EXPECT_EQ(inner, 0);
    frames.Step();
    EXPECT_EQ(inner, 1);
}

TEST(SchedulerTest, ARoutineMayCancelItselfAndOthersWhileRunning)
{
    FrameStepper frames;
    int first = 0, second = 0;
    // Both handles exist before either routine starts because the first callback reaches them by
    // reference, and secondHandle is filled only after that callback is created.
    ScheduleHandle secondHandle;
    ScheduleHandle firstHandle;
    firstHandle = frames.scheduler.EveryFrame([&] {
        ++first;
        // The callback goes on using its captures after cancelling itself, so its storage must
        // last until it returns.
        firstHandle.Cancel();
        // The second routine is due later in this same pass; a count of zero shows that cancelling
        // takes effect at once, not from the next frame.
        secondHandle.Cancel();
    });
    secondHandle = frames.scheduler.EveryFrame([&] { ++second; });
    frames.Step();
    frames.Step();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST(SchedulerTest, EndOfFrameRunsAfterUpdateAndOnce)
{
    FrameStepper frames;
    std::vector<std::string> order;
    ScheduleHandle update = frames.scheduler.EveryFrame([&] { order.push_back("update"); });
    // Frame one gives "update", "end". Frame two gives "update", "deferred", with no second "end"
    // because AtEndOfFrame fires once.
    ScheduleHandle end = frames.scheduler.AtEndOfFrame([&] {
        order.push_back("end");
        // Deferred from the end of a frame: runs at the end of the next one.
        frames.scheduler.AtEndOfFrame([&] { order.push_back("deferred"); }).Detach();
    });
    frames.Step();
    frames.Step();
    EXPECT_EQ(order, std::vector<std::string>({"update", "end", "update", "deferred"}));
}

TEST(SchedulerTest, EveryEndOfFrameRunsEachFrame)
{
    FrameStepper frames;
    int calls = 0;
    ScheduleHandle handle = frames.scheduler.EveryEndOfFrame([&] { ++calls; });
    // Half a second at the default 60 frames per second is 30 frames, one call for each.
    frames.Run(0.5);
    EXPECT_EQ(calls, 30);
}
