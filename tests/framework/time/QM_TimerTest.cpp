/*
 * Drives a timer with simulated frames and checks what it has counted after each change of state.
 * Every test builds its own stepper and puts the timer on that stepper's scheduler, so a test
 * decides how much time passes and in what frames. Pausing, stopping and resetting are told apart
 * by what a further run adds to the count.
 */
#include "framework/time/QM_Timer.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vistrel;

namespace {

constexpr double Tick = 1.0 / 7.0;

double Ticks(double seconds)
{
    return seconds / Tick;
}

} // namespace

TEST(QM_TimerTest, CountsInWholeSlowTicksAndNothingWhilePaused)
{
    vistrel::testing::FrameStepper frames;
    QM_Timer timer(frames.scheduler);
    frames.Run(0.3);
    timer.Start();
    EXPECT_TRUE(timer.Started());
    EXPECT_DOUBLE_EQ(timer.StartedAt(), frames.clock.RealTimeSinceStart());

    frames.Run(1.0);
    double counted = Ticks(timer.TimePassed());
    EXPECT_NEAR(counted, std::round(counted), 1e-9) << "whole ticks only";
    EXPECT_GE(counted, 6.5);
    EXPECT_LE(counted, 7.5);

    double beforePause = timer.TimePassed();
    timer.Pause();
    frames.Run(2.0);
    EXPECT_EQ(timer.TimePassed(), beforePause);
    timer.AddTime(10);
    EXPECT_DOUBLE_EQ(timer.TimePassed(), beforePause + 10);
    timer.AddTime(-10);

    timer.Unpause();
    frames.Run(1.0);
    // The second run adds seven more ticks, so 7 becomes 14. Ticks are whole, so a tolerance of
    // half a tick lets no other count through.
    EXPECT_NEAR(Ticks(timer.TimePassed()), counted + 7, 0.5 + 1e-9);
}

TEST(QM_TimerTest, StartingAPausedTimerRestartsAtZeroButCountsOnlyOnceUnpaused)
{
    vistrel::testing::FrameStepper frames;
    QM_Timer timer(frames.scheduler);
    timer.Start();
    frames.Run(1.0);
    timer.Pause();
    // This Start clears the count but leaves the pause in force, so the next run adds nothing.
    timer.Start();
    EXPECT_EQ(timer.TimePassed(), 0);
    frames.Run(1.0);
    EXPECT_EQ(timer.TimePassed(), 0);
    timer.Unpause();
    frames.Run(1.0);
    EXPECT_GT(timer.TimePassed(), 0);
}

TEST(QM_TimerTest, StopKeepsTheCountAndResetClearsItWhileCountingGoesOn)
{
    vistrel::testing::FrameStepper frames;
    QM_Timer timer(frames.scheduler);
    timer.Start();
    frames.Run(2.0);
    timer.Stop();
    double stopped = timer.TimePassed();
    EXPECT_FALSE(timer.Started());
    frames.Run(1.0);
    EXPECT_EQ(timer.TimePassed(), stopped);
    timer.AddTime(5);
    EXPECT_DOUBLE_EQ(timer.TimePassed(), stopped + 5);

    timer.Start();
    frames.Run(1.0);
    timer.Reset();
    EXPECT_EQ(timer.TimePassed(), 0);
    frames.Run(1.0);
    EXPECT_GT(timer.TimePassed(), 0);
}

TEST(QM_TimerTest, ALongFrameCountsOneTickAndFallsBehindRealTime)
{
    vistrel::testing::FrameStepper frames;
    QM_Timer timer(frames.scheduler);
    timer.Start();
    frames.Step(1.0);
    // The frame is seven ticks long, yet just one is added: the timer shows 1/7 s and is 6/7 s
    // behind the clock.
    EXPECT_DOUBLE_EQ(timer.TimePassed(), Tick);
}
