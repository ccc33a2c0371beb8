// The level countdown: its texts, penalties, revives, pausing and the seconds it
// commits to the level record.

#include "game/gameplay/TimeManager.h"

#include "../levels/LevelTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace vistrel;
using vistrel::testing::LevelWorld;
using vistrel::testing::MakeLevel;

namespace {

using Notice = std::pair<bool, int>;

// A countdown on top of the level world, whose frames drive it and whose manager receives the
// seconds it commits. The base is built first, so its scheduler exists when time is constructed.
struct Countdown : LevelWorld {
    Countdown()
    {
        currentLevelData.SetValue(MakeLevel(5));
        time.levelManager = &manager;
        time.Initialize();
    }
    // Records each notice as a pair of mistake flag and seconds removed. Tests that subscribe
    // after ResetTime leave the restart's own notice out of the list.
    Subscription Listen()
    {
        return time.Subscribe(
            [this](bool mistake, int removed) { heard.emplace_back(mistake, removed); });
    }
    TimeManager time{frames.scheduler};
    std::vector<Notice> heard;
};

} // namespace

TEST(TimeManagerTest, RemainingTimeReadsAsMinutesAndSeconds)
{
    struct Case {
        int seconds;
        const char* text;
    };
    // Minutes are not carried into hours, so 6000 s reads 100:00, and they take a third digit when
    // needed. A negative time reads as zero in both the text and the number.
    for (Case c : std::vector<Case>{{65, "01:05"}, {599, "09:59"}, {600, "10:00"}, {0, "00:00"},
             {6000, "100:00"}, {210, "03:30"}, {9, "00:09"}, {-30, "00:00"}}) {
        Countdown world;
        world.time.ResetTime(c.seconds);
        EXPECT_EQ(world.time.GetRemainingTimeAsString(), c.text) << c.seconds;
        EXPECT_EQ(world.time.GetRemainingTimeAsInt(), std::max(0, c.seconds));
    }
}

TEST(TimeManagerTest, ARestartNotifiesOnceAtOnceAndEveryTickAfterwards)
{
    Countdown world;
    Subscription s = world.Listen();
    world.time.ResetTime(210);
    EXPECT_EQ(world.heard, (std::vector<Notice>{{false, 0}}));
    world.heard.clear();
    world.frames.Run(1.0);
    // About seven ticks fall in one second. The bound of six leaves room for where the frames
    // land.
    EXPECT_GE(world.heard.size(), 6u) << "a tick every seventh of a second";
    for (Notice notice : world.heard)
        EXPECT_EQ(notice, (Notice{false, 0}));
    EXPECT_EQ(world.time.GetRemainingTimeAsString(), "03:29");
}

TEST(TimeManagerTest, APenaltyWithEightSecondsLeftEndsTheCountdownAtOnce)
{
    Countdown world;
    world.time.ResetTime(8);
    Subscription s = world.Listen();
    world.time.RemoveTime(10);
    // The notice carries the full penalty of 10 although only 8 seconds were left to take.
    EXPECT_EQ(world.heard, (std::vector<Notice>{{true, 10}}));
    EXPECT_EQ(world.time.GetRemainingTimeAsInt(), 0);
    EXPECT_TRUE(world.time.Finished()) << "no whole second left";

    // Timed out: ticks go on, further penalties are heard but the clock stays at zero.
    world.heard.clear();
    world.frames.Run(1.0);
    world.time.RemoveTime(10);
    // A time-out, unlike Stop, does not silence the countdown: listeners go on hearing ticks.
    EXPECT_GE(world.heard.size(), 6u);
    EXPECT_EQ(world.time.GetRemainingTimeAsString(), "00:00");
}

TEST(TimeManagerTest, ContinueAfterATimeOutGrantsExactlyTheBonusAndKeepsTheRunSeconds)
{
    Countdown world;
    world.time.ResetTime(3);
    // Runs two seconds beyond the limit, so the time passed is about 5 s against a limit of 3. A
    // bonus merely added to the limit would give 63 - 5 = 58 and not the full 60.
    world.frames.Run(5.0);
    ASSERT_EQ(world.time.GetRemainingTimeAsInt(), 0);
    float before = world.time.TimePassed();
    ASSERT_GE(before, 4.9f);

    Subscription s = world.Listen();
    world.time.Continue(60);
    EXPECT_EQ(world.time.GetRemainingTimeAsString(), "01:00");
    EXPECT_EQ(world.heard, (std::vector<Notice>{{false, 0}}));
    EXPECT_FLOAT_EQ(world.time.TimePassed(), before);
    world.frames.Run(2.0);
    // The slack of 0.2 s covers one tick, about 0.14 s, that may not have happened yet.
    EXPECT_NEAR(world.time.TimePassed(), before + 2.0f, 0.2f);
    EXPECT_EQ(world.time.GetRemainingTimeAsInt(), 58);
}

TEST(TimeManagerTest, PauseHoldsTheClockAndPenaltiesStillCount)
{
    Countdown world;
    world.time.ResetTime(100);
    world.time.Pause();
    world.frames.Run(3.0);
    EXPECT_EQ(world.time.GetRemainingTimeAsInt(), 100);
    world.time.RemoveTime(10);
    EXPECT_EQ(world.time.GetRemainingTimeAsInt(), 90);
    world.time.Unpause();
    // Fifteen ticks fit in 2.2 s and make about 2.14 s, so 90 drops to 87.86 and reads 87. The
    // three paused seconds are not caught up.
    world.frames.Run(2.2);
    EXPECT_EQ(world.time.GetRemainingTimeAsInt(), 87);
}

TEST(TimeManagerTest, AfterStopPenaltiesAreIgnoredAndTicksEnd)
{
    Countdown world;
    world.time.ResetTime(100);
    world.time.Stop();
    Subscription s = world.Listen();
    world.time.RemoveTime(10);
    world.frames.Run(2.0);
    EXPECT_TRUE(world.heard.empty());
    EXPECT_EQ(world.time.GetRemainingTimeAsInt(), 100);
    // Finished is true after Stop even with 100 seconds left, so it does not by itself mean that
    // the time ran out.
    EXPECT_TRUE(world.time.Finished());
}

// A screen that pauses the countdown while it shows (the leave-level question) may
// close after the attempt ended; the ended countdown must stay where it stopped.
TEST(TimeManagerTest, UnpauseAfterStopLeavesTheCountdownStopped)
{
    Countdown world;
    world.time.ResetTime(100);
    world.frames.Run(1.0);
    world.time.Pause();
    world.time.Stop();
    // Taken after Stop, so the later comparison catches even a fraction of a second added by
    // Unpause.
    const float passed = world.time.TimePassed();
    world.time.Unpause();
    world.frames.Run(3.0);
    EXPECT_EQ(world.time.GetRemainingTimeAsInt(), 99);
    EXPECT_FLOAT_EQ(world.time.TimePassed(), passed);
}

// Neither Initialize nor ResetTime has been called, so the remaining time is still the default.
TEST(TimeManagerTest, PauseBeforeAnyTimerExistsDoesNothing)
{
    vistrel::testing::FrameStepper frames;
    TimeManager time(frames.scheduler);
    time.Pause();
    time.Unpause();
    EXPECT_EQ(time.GetRemainingTimeAsInt(), TimeManager::DefaultMaxTime);
}

TEST(TimeManagerTest, TrackTimeCommitsTheDropOfTheRemainingTimeSinceTheLastCommit)
{
    Countdown world;
    world.time.ResetTime(100);
    world.frames.Run(5.05);
    world.time.RemoveTime(10);
    world.time.TrackTime();
    // Ticks took 100 to 95 and the penalty took it to 85, a drop of 15. The second commit starts
    // from 85 and adds nothing.
    EXPECT_EQ(world.manager.TotalSecondCount(), 15) << "a penalty counts as time spent";
    world.time.TrackTime();
    EXPECT_EQ(world.manager.TotalSecondCount(), 15) << "nothing ran since";

    // A revive re-bases without committing the jump to 60.
    world.time.Continue(60);
    world.frames.Run(2.05);
    world.time.TrackTime();
    // From the new base of 60 the clock fell to 58, adding 2 to the 15. Measured from the old base
    // of 85 it would have added 27.
    EXPECT_EQ(world.manager.TotalSecondCount(), 17);
}
