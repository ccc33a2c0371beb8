/*
 * Checks a countdown that writes its remaining time as text once a second and calls back when the
 * time is up. Starting it updates the display straight away and can even finish it within the
 * call; after that the scheduler's frames carry it on. The tests step the clock by hand, often to
 * a fraction of a second, because the rounding of the start time decides both the text and the
 * moment of the callback.
 */
#include "framework/time/SimpleTimerVariable.h"
#include "framework/variables/Dispatcher.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

class SimpleTimerVariableTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the timer goes before the dispatcher and the
    // scheduler it was given.
    vistrel::testing::FrameStepper frames;
    Dispatcher dispatcher{frames.scheduler};
    SimpleTimerVariable timer{dispatcher, frames.scheduler, "LivesTimer"};
    int finished = 0;
    std::function<void()> countFinish = [this] { ++finished; };
};

} // namespace

TEST_F(SimpleTimerVariableTest, TheFirstUpdateShowsDaysOrAClockFace)
{
    struct Case {
        double startAt;
        int64_t length;
        std::string_view display;
    };
    // The deadline counts from the start time rounded down to a whole second, and the time left is
    // rounded down too. Started at 10.4 for 3725 s, it falls at 3735, which leaves 3724.6 s, shown
    // as 01:02:04. From 86400 s upwards just the whole days are shown, so 90061 s reads as 1 day.
    const Case cases[] = {
        {0.0, 90061, "1 day"},
        {0.0, 200000, "2 days"},
        {0.0, 86400, "1 day"},
        {0.0, 86399, "23:59:59"},
        {10.4, 3725, "01:02:04"},
        {10.0, 3725, "01:02:05"},
        {10.0, 0, "00:00:00"},
        {10.9, 1, "00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display));
        vistrel::testing::FrameStepper local;
        SimpleTimerVariable countdown(dispatcher, local.scheduler, "Countdown");
        if (c.startAt > 0)
            local.Step(c.startAt);
        int displayed = 0;
        auto subscription = countdown.OnDisplayValueChanged.Subscribe([&] { ++displayed; });
        countdown.StartWithInitialTime(c.length, countFinish);
        EXPECT_EQ(countdown.DisplayValue(), c.display);
        // No frame has run yet, so this one update came from the start itself.
        EXPECT_EQ(displayed, 1);
        EXPECT_TRUE(countdown.Running());
    }
    EXPECT_EQ(finished, 0);
}

TEST_F(SimpleTimerVariableTest, TheCallbackComesAtTheFirstUpdateAfterTheDeadline)
{
    frames.Step(10.4);
    double calledAt = 0;
    timer.StartWithInitialTime(3725, [&] {
        ++finished;
        calledAt = frames.clock.RealTimeSinceStart();
    });
    int displayed = 0;
    auto subscription = timer.OnDisplayValueChanged.Subscribe([&] { ++displayed; });
    frames.Run(3.0, 0.25);
    EXPECT_EQ(displayed, 3) << "one update a second";
    // The clock stands at 13.4, so 3735 - 13.4 = 3721.6 s are left, shown as 3721 s.
    EXPECT_EQ(timer.DisplayValue(), "01:02:01");

    frames.Run(3734.5 - frames.clock.RealTimeSinceStart(), 0.25);
    EXPECT_EQ(finished, 0);
    frames.Run(3.0, 0.25);
    EXPECT_EQ(finished, 1);
    EXPECT_GT(calledAt, 3735.0);
    EXPECT_LE(calledAt, 3736.5);
    EXPECT_EQ(timer.DisplayValue(), "00:00:00") << "finishing leaves the display as it was";
    EXPECT_FALSE(timer.Running());
    frames.Run(5.0, 0.25);
    EXPECT_EQ(finished, 1);
}

TEST_F(SimpleTimerVariableTest, ANegativeLengthFinishesDuringTheStartAndLeavesNothingRunning)
{
    size_t routines = frames.scheduler.ActiveCount();
    frames.Step(0.5);
    timer.StartWithInitialTime(-5, countFinish);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(timer.Running());
    EXPECT_EQ(timer.DisplayValue(), "");
    // A countdown that ends inside its own start must not leave a routine in the scheduler.
    EXPECT_EQ(frames.scheduler.ActiveCount(), routines);
    frames.Run(3.0);
    EXPECT_EQ(finished, 1);
}

TEST_F(SimpleTimerVariableTest, AZeroLengthStartedWithinASecondFinishesAtOnce)
{
    frames.Step(0.5);
    // Rounded down, the start is 0 and so is the deadline, which 0.5 has already passed. Started
    // exactly on a second, the same length is still running after the start.
    timer.StartWithInitialTime(0, countFinish);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(timer.Running());
}

TEST_F(SimpleTimerVariableTest, ASecondStartReplacesTheFirstCountdownAndItsCallback)
{
    int first = 0;
    timer.StartWithInitialTime(2, [&] { ++first; });
    timer.StartWithInitialTime(4, countFinish);
    frames.Run(10.0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(finished, 1);
}

TEST_F(SimpleTimerVariableTest, StoppingKeepsTheDisplayAndStoppingTwiceDoesNothing)
{
    timer.StopTimer();
    timer.StartWithInitialTime(100, countFinish);
    frames.Run(2.0);
    std::string shown = timer.DisplayValue();
    timer.StopTimer();
    timer.StopTimer();
    frames.Run(200.0, 0.5);
    EXPECT_EQ(timer.DisplayValue(), shown);
    EXPECT_EQ(finished, 0);
}

TEST_F(SimpleTimerVariableTest, ACallbackMayStartTheNextCountdownAtOnce)
{
    int rounds = 0;
    std::function<void()> again = [&] {
        ++rounds;
        // The callback starts a new countdown while the old one is finishing, so finishing must
        // not clear what this call has just set up.
        timer.StartWithInitialTime(3, again);
    };
    timer.StartWithInitialTime(3, again);
    frames.Run(20.0, 0.25);
    EXPECT_GE(rounds, 4);
    EXPECT_TRUE(timer.Running());
}

TEST_F(SimpleTimerVariableTest, TheStoredValueIsNotTheCountdown)
{
    SimpleTimerVariable stored(dispatcher, frames.scheduler, "JourneyTimer", 42);
    stored.OnEnable();
    stored.StartWithInitialTime(10, countFinish);
    EXPECT_EQ(stored.Value(), 42);
    EXPECT_EQ(stored.Serialized(), "42");
    EXPECT_FALSE(stored.IsDirty());
}
