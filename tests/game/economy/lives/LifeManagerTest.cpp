// The life stock: losses, refills, regeneration while the game runs and while it is
// closed (with the device clock set back or moved far ahead), infinite lives and the
// remaining-time text.

#include "LifeWorld.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vistrel;
using vistrel::testing::At;
using vistrel::testing::LifeWorld;
using vistrel::testing::RewardedAdDouble;

// Takes the life stock through losses, refills, regeneration, start-up and infinite stretches, and
// checks that the stored stock, the stamp and the countdown agree afterwards. Regeneration in play
// goes through frames.Run, which moves the clock and the timer together. Time away goes through
// ComeBack, which writes stock and stamp and then calls Initialize. SetLocalNow moves the date
// without running frames, which suits the checks on the infinite end. Each world starts at 10:00
// with 5 of 5 lives and 20 minutes per life, and rows that need other values set them first.
TEST(LifeManagerTest, ALossFromAFullStockStartsAPeriodAndALossFromAPartialStockLeavesIt)
{
    LifeWorld world;
    world.lifeManager.RemoveLives(1);
    EXPECT_EQ(world.lives.Value(), 4);
    EXPECT_EQ(world.stamp.Value(), At(10, 0));
    EXPECT_EQ(world.TimerSeconds(), 1200);

    // A quarter of the 1200 s period passes, so a second loss that restarted the countdown would
    // read 1200 instead of 900.
    world.frames.Run(300);
    world.lifeManager.RemoveLives(1);
    EXPECT_EQ(world.lives.Value(), 3);
    EXPECT_EQ(world.stamp.Value(), At(10, 0)) << "the stamp stays";
    EXPECT_EQ(world.TimerSeconds(), 900) << "the running period goes on";

    world.lifeManager.RemoveLives(5);
    EXPECT_EQ(world.lives.Value(), 0) << "never below zero";
    world.lifeManager.RemoveLives(0);
    world.lifeManager.RemoveLives(-2);
    EXPECT_EQ(world.lives.Value(), 0) << "no amount, or a negative one, changes nothing";
}

TEST(LifeManagerTest, ALossFromAStockAboveALoweredCapacityStillStartsAPeriod)
{
    LifeWorld world;
    // Written straight to the variable to get past the maximum of 5. The loss goes from 7 to 4
    // without the stock ever being exactly 5, so a start condition that asks for a stock equal to
    // the maximum would miss it.
    world.lives.SetValue(7);
    world.lifeManager.RemoveLives(3);
    EXPECT_EQ(world.lives.Value(), 4);
    EXPECT_EQ(world.TimerSeconds(), 1200);
}

TEST(LifeManagerTest, NoLifeIsLostWhileLivesAreInfinite)
{
    LifeWorld world;
    world.lifeManager.GrantInfiniteLives(30);
    world.lifeManager.RemoveLives(1);
    EXPECT_EQ(world.lives.Value(), 5);
    EXPECT_EQ(world.TimerSeconds(), -1);
    // The largest int32 stands for infinite here; the stored stock stays 5 and is what counts
    // again once the stretch ends.
    EXPECT_EQ(world.lifeManager.GetLivesAsInt(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(world.lifeManager.GetLivesAsString(), "\xE2\x88\x9E");
}

TEST(LifeManagerTest, ARefillFillsTheStockReportsItAndLeavesTheRunningPeriodToFinishEmpty)
{
    LifeWorld world;
    world.lifeManager.RemoveLives(3);
    world.frames.Run(600);
    // 9999 is far more than fits, and the stock is cut to the maximum of 5.
    world.lifeManager.AddLives(9999, true);
    EXPECT_EQ(world.lives.Value(), 5);
    EXPECT_EQ(world.stamp.Value(), At(10, 10));
    // The event carries the stock from before the refill, 5 - 3 = 2, and the level number the
    // world was set to.
    EXPECT_EQ(world.analytics.Lines(),
        std::vector<std::string>{"refill_lives(level_id: 7 (Long), current_lives: 2 (Long))"});
    EXPECT_EQ(world.TimerSeconds(), 600) << "the timer keeps running";

    // One second more than the 600 left, so the period ends within the run even if the frames do
    // not add up exactly.
    world.frames.Run(601);
    EXPECT_EQ(world.lives.Value(), 5) << "the finished period adds nothing past the cap";
    EXPECT_NEAR((world.stamp.Value() - At(10, 20)).TotalSeconds(), 0, 1.5)
        << "the stamp moves to the moment it finished";
    EXPECT_EQ(world.TimerSeconds(), -1) << "and no new period starts";
}

TEST(LifeManagerTest, AnAmountOfZeroChangesNothingAndSendsNothing)
{
    LifeWorld world;
    // Stock and stamp are set to values that a refill would visibly change, so a clamp, a new
    // stamp or an event caused by the zero amount would show.
    world.lives.SetValue(2);
    world.stamp.SetValue(At(9, 0));
    world.lifeManager.AddLives(0, true);
    EXPECT_EQ(world.lives.Value(), 2);
    EXPECT_EQ(world.stamp.Value(), At(9, 0));
    EXPECT_TRUE(world.analytics.Events().empty());
}

TEST(LifeManagerTest, WhileTheGameRunsALifeComesBackEveryPeriodUntilTheStockIsFull)
{
    LifeWorld world;
    world.lifeManager.RemoveLives(2);
    // One period and a second: the stock goes from 3 to 4, and the following countdown may already
    // have lost up to that second, hence the tolerance of 1.
    world.frames.Run(1201);
    EXPECT_EQ(world.lives.Value(), 4);
    EXPECT_NEAR(world.TimerSeconds(), 1200, 1) << "the next period started at once";
    world.frames.Run(1201);
    EXPECT_EQ(world.lives.Value(), 5);
    EXPECT_EQ(world.TimerSeconds(), -1) << "full: no further period";
    EXPECT_TRUE(world.lifeManager.HasFullLives());
}

TEST(LifeManagerTest, StartUpCountsTheLivesThatCameBackWhileTheGameWasClosed)
{
    // Maximum 5 (3 in one case), 20 minutes per life unless said; now is 10:00 on the
    // device clock.
    struct Case {
        const char* name;
        int stock;
        DateTime leftAt;
        int minutesPerLife;
        int lives;
        DateTime stamp;
        int timerSeconds; // -1: no countdown
        DateTime seen = {}; // the latest time the last run saw; none: an older save
    };
    const DateTime now = At(10, 0);
    for (const Case& c : std::vector<Case>{
             {"47.5 minutes away", 1, At(9, 12, 30), 20, 3, now, 750},
             {"19 minutes away", 1, At(9, 41), 20, 1, At(9, 41), 60},
             {"just restarted", 3, now, 20, 3, now, 1200},
             {"exactly two periods", 2, At(9, 20), 20, 4, now, 1200},
             {"long absence, full", 5, At(9, 0).AddDays(-3), 20, 5, now, -1},
             {"long absence, empty", 0, At(9, 0).AddDays(-3), 20, 5, now, -1},
             // The device clock was set back: no time passes until it is past the stamp
             // again, and the stamp stays where it was.
             {"stamp 30 minutes ahead", 2, At(10, 30), 20, 2, At(10, 30), 1200},
             {"stamp a year ahead", 4, At(10, 0).AddDays(365), 20, 4, At(10, 0).AddDays(365), 1200},
             {"stamp ahead, full", 5, At(11, 0), 20, 5, At(11, 0), -1},
             // Set back behind the time the last run saw: the lives go by that time.
             {"clock behind the time seen", 2, At(10, 40), 20, 3, At(11, 0), 1200, At(11, 0)},
             // A stamp past every time seen is damaged: no time has passed.
             {"stamp past the time seen", 2, At(12, 0), 20, 2, now, 1200, At(9, 30)},
             // A first run (the stamp has never been set), or a stamp that could not be
             // read: no time has passed, rather than two thousand years.
             {"new player", 5, DateTime{}, 20, 5, now, -1},
             {"unreadable stamp", 2, DateTime{}, 20, 2, now, 1200, At(9, 59)},
             // A broken period counts as one minute, not as a division by zero.
             {"no period", 1, At(9, 57, 30), 0, 3, now, 30},
         }) {
        LifeWorld world;
        world.minutesPerLife.SetValue(c.minutesPerLife);
        world.lastSeen.SetValue(c.seen);
        world.ComeBack(c.stock, c.leftAt);
        EXPECT_EQ(world.lives.Value(), c.lives) << c.name;
        EXPECT_EQ(world.stamp.Value(), c.stamp) << c.name;
        EXPECT_EQ(world.TimerSeconds(), c.timerSeconds) << c.name;
        EXPECT_GE(world.lastSeen.Value(), c.stamp) << c.name << ": the time seen is kept";
        EXPECT_TRUE(world.analytics.Events().empty()) << c.name;
    }
}

TEST(LifeManagerTest, AStockAboveCapacityComesDownToItAtStartUpAndWhenTheCapacityIsLowered)
{
    LifeWorld world;
    world.ComeBack(7, At(10, 0));
    EXPECT_EQ(world.lives.Value(), 5) << "7 saved with a capacity of 5";
    EXPECT_EQ(world.TimerSeconds(), -1);

    world.maxLives.SetValue(3);
    world.frames.Step();
    EXPECT_EQ(world.lives.Value(), 3) << "the capacity lowered under a full stock";
    world.lifeManager.RemoveLives(1);
    EXPECT_EQ(world.lives.Value(), 2);
    EXPECT_EQ(world.TimerSeconds(), 1200) << "a loss from the lowered capacity starts a period";
    world.maxLives.SetValue(5);
    world.frames.Step();
    EXPECT_EQ(world.lives.Value(), 2) << "a raised capacity adds nothing by itself";
}

// The device clock set back while the game runs: the stamps a loss and a regenerated life
// write are taken on the lives' own time, so setting the clock right again gives nothing
// a true clock would not have given.
TEST(LifeManagerTest, AClockSetBackWhileTheGameRunsMovesNoStampBack)
{
    LifeWorld world;
    world.lifeManager.Initialize();
    world.frames.clock.SetLocalNow(At(9, 0));
    world.lifeManager.RemoveLives(2);
    EXPECT_EQ(world.stamp.Value(), At(10, 0)) << "not the 9:00 the device says";
    world.frames.Run(1201);
    EXPECT_EQ(world.lives.Value(), 4) << "the countdown runs on real time";
    EXPECT_NEAR((world.stamp.Value() - At(10, 20)).TotalSeconds(), 0, 1.5);
    EXPECT_FALSE(world.lifeManager.HasInfiniteLives());
    world.lifeManager.GrantInfiniteLives(10);
    EXPECT_NEAR((world.infiniteUntil.Value() - At(10, 30)).TotalSeconds(), 0, 1.5);

    // The clock set right again, and on past the lives' own time: from there it is
    // believed once more.
    world.frames.clock.SetLocalNow(At(10, 40));
    EXPECT_EQ(world.lifeManager.Now(), At(10, 40));
    EXPECT_FALSE(world.lifeManager.HasInfiniteLives());
}

TEST(LifeManagerTest, AClockMovedFarAheadFillsTheStockWithoutOverflowing)
{
    // Over 2^31 minutes (about 4000 years) past the stamp: a 32-bit count of minutes would
    // wrap negative and take lives away.
    LifeWorld world;
    world.frames.clock.SetLocalNow(*DateTime::FromParts(9999, 12, 31, 23, 0));
    // From 2026 to 9999 is about 4.19 billion minutes, and int32 ends near 2.15 billion. One
    // minute per life keeps the number of periods just as large, so the division does not hide an
    // overflow.
    world.minutesPerLife.SetValue(1);
    world.ComeBack(1, At(10, 0));
    EXPECT_EQ(world.lives.Value(), 5);
    EXPECT_EQ(world.TimerSeconds(), -1);
    EXPECT_EQ(world.stamp.Value(), world.Now());
}

TEST(LifeManagerTest, InfiniteGrantsExtendARunningStretchAndAfterItEndsStartFromNow)
{
    LifeWorld world;
    world.lifeManager.GrantInfiniteLives(30);
    world.frames.clock.SetLocalNow(At(10, 10));
    world.lifeManager.GrantInfiniteLives(30);
    // The second grant is added to the running end, 10:30 + 30 minutes, and not to the current
    // time, which would give 10:40.
    EXPECT_EQ(world.infiniteUntil.Value(), At(11, 0));
    EXPECT_TRUE(world.lifeManager.HasInfiniteLives());

    world.frames.clock.SetLocalNow(At(11, 0));
    EXPECT_FALSE(world.lifeManager.HasInfiniteLives()) << "over at the expiry itself";
    EXPECT_EQ(world.lifeManager.GetLivesAsInt(), 5);
    world.frames.clock.SetLocalNow(At(12, 0));
    // Counted from 12:00. Added to the old end of 11:00, the grant would be over at 11:30, before
    // it was given.
    world.lifeManager.GrantInfiniteLives(30);
    EXPECT_EQ(world.infiniteUntil.Value(), At(12, 30));
    EXPECT_EQ(world.lives.Value(), 5) << "the stock is untouched";
    EXPECT_EQ(world.TimerSeconds(), -1);
}

TEST(LifeManagerTest, InfiniteLivesNeverReachFurtherThanTheLongestGrant)
{
    LifeWorld world;
    const DateTime latest = At(10, 0) + LifeManager::DefaultLongestInfiniteLivesGrant;
    // A stored end far ahead (the clock was set back, or the save was edited).
    world.infiniteUntil.SetValue(At(10, 0).AddDays(400));
    // Reading the end is enough to correct it: the getter cuts it to the longest grant and writes
    // the result back to the variable.
    EXPECT_EQ(world.lifeManager.InfiniteLivesExpiry(), latest);
    EXPECT_EQ(world.infiniteUntil.Value(), latest) << "brought back and saved";
    world.lifeManager.GrantInfiniteLives(std::numeric_limits<float>::max());
    EXPECT_EQ(world.infiniteUntil.Value(), latest);
    // NaN compares false with every number, so a plain upper limit may let it through; the stored
    // end has to stay as it was.
    world.lifeManager.GrantInfiniteLives(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(world.infiniteUntil.Value(), latest);
}

TEST(LifeManagerTest, TheRemainingTimeReadsTheInfiniteStretchThenTheNextLifeThenFull)
{
    struct Case {
        const char* name;
        TimeSpan infiniteLeft; // none when zero
        int lost;
        double runSeconds;
        const char* text;
    };
    const auto minutes = [](int m, int s = 0) { return TimeSpan::FromSeconds(m * 60 + s); };
    // Fractions of a second are dropped: 1200 - 453.5 = 746.5 s reads "12:26". The infinite
    // stretch wins over the countdown, so with 2 lives lost and 2 minutes of it left the text is
    // "02:00".
    for (const Case& c : std::vector<Case>{
             {"infinite 59:59", minutes(59, 59), 0, 0, "59:59"},
             {"infinite 7:05", minutes(7, 5), 0, 0, "07:05"},
             {"infinite one hour", minutes(60), 0, 0, "1H"},
             // Not "1H": the hours of the day alone would hide the day.
             {"infinite 25 hours", minutes(25 * 60), 0, 0, "1d 1h"},
             {"infinite over a lost stock", minutes(2), 2, 0, "02:00"},
             {"next life", {}, 1, 453.5, "12:26"},
             {"next life, fresh period", {}, 3, 0, "20:00"},
             {"full", {}, 0, 0, "Full"},
         }) {
        LifeWorld world;
        world.lifeManager.RemoveLives(c.lost);
        world.frames.Run(c.runSeconds);
        // Written after the loss, which would be ignored during an infinite stretch, and measured
        // from the clock after the run, so the whole of infiniteLeft remains when the text is
        // read.
        if (c.infiniteLeft > TimeSpan())
            world.infiniteUntil.SetValue(world.Now() + c.infiniteLeft);
        EXPECT_EQ(world.lifeManager.GetRemainingTimeAsString(), c.text) << c.name;
    }
}

TEST(LifeManagerTest, ARefillByAdFillsTheStockOnlyWhenTheAdRewards)
{
    using Answer = RewardedAdDouble::Answer;
    struct Case {
        Answer answer;
        int lives;
        size_t events;
    };
    for (const Case& c : std::vector<Case>{
             {Answer::Rewarded, 5, 1}, {Answer::ClosedEarly, 1, 0}, {Answer::NotLoaded, 1, 0}}) {
        LifeWorld world;
        world.lifeManager.RemoveLives(4);
        world.ads.answer = c.answer;
        int refilled = 0;
        world.lifeManager.RefillLivesByAd([&] {
            ++refilled;
            EXPECT_EQ(world.lives.Value(), 5) << "told once the stock is full";
        });
        EXPECT_EQ(world.ads.placements, std::vector<std::string>{"refill_lives"});
        EXPECT_EQ(world.lives.Value(), c.lives);
        EXPECT_EQ(world.analytics.Events().size(), c.events);
        EXPECT_EQ(refilled, int(c.events));
    }
}
