// How a hint is paid (free period, stock, rewarded ad), what it reports, and the
// free-hint period's clock.

#include "game/economy/hints/HintManager.h"

#include "framework/inventory/Resource_SoftCurrency.h"
#include "framework/variables/DateTimeVariable.h"

#include "../../../framework/inventory/AnalyticsRecorder.h"
#include "../../ads/RewardedAdDouble.h"
#include "../../levels/LevelTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vistrel;
using vistrel::testing::AnalyticsRecorder;
using vistrel::testing::LevelWorld;
using vistrel::testing::MakeLevel;
using vistrel::testing::RewardedAdDouble;

namespace {

// The result of FromParts is dereferenced unchecked, so pass parts that form a real date and time.
DateTime June1At(int hour, int minute, int second = 0)
{
    return *DateTime::FromParts(2026, 6, 1, hour, minute, second);
}

// A HintManager at a known moment: June 1, 10:00, level 12 with five differences and three hints
// in stock. Tests move the clock by setting it, not by running frames, so expiry times can be
// compared exactly. What the manager sends out is collected in two places: shown holds the
// onHintUsed flag, true for a hint paid by an ad, and analytics holds the events.
struct HintWorld : LevelWorld {
    HintWorld()
    {
        frames.clock.SetLocalNow(June1At(10, 0));
        currentLevelData.SetValue(MakeLevel(5));
        currentLevel.SetValue(12);
        subscription = hints.onHintUsed.Subscribe([this](bool byAd) { shown.push_back(byAd); });
    }
    // Sent "hint_used" events as "type/diff_number".
    std::vector<std::string> Reports() const
    {
        std::vector<std::string> lines;
        // Name, order and types are checked here for each event, so a test compares just the two
        // values that vary. The 12 is the level set in the constructor.
        for (const auto& event : analytics.Events()) {
            EXPECT_EQ(event.name, "hint_used");
            EXPECT_EQ(event.parameters.size(), 3u);
            EXPECT_EQ(event.parameters.at(0), Parameter("level_id", 12));
            EXPECT_EQ(event.parameters.at(1).parameterName, "type");
            EXPECT_EQ(event.parameters.at(1).parameterType, ParameterType::String);
            EXPECT_EQ(event.parameters.at(2).parameterName, "diff_number");
            EXPECT_EQ(event.parameters.at(2).parameterType, ParameterType::Long);
            lines.push_back(
                event.parameters.at(1).ValueText() + "/" + event.parameters.at(2).ValueText());
        }
        return lines;
    }

    AnalyticsRecorder analytics;
    Resource_SoftCurrency stock{dispatcher, "PlayerData_Hints", 3};
    DateTimeVariable freeUntil{dispatcher, "PlayerData_FreeHintExpire", DateTime{}};
    RewardedAdDouble ads;
    HintManager hints{stock, freeUntil, ads, manager, frames.clock};
    std::vector<bool> shown;
    Subscription subscription;
};

} // namespace

TEST(HintManagerTest, AFreePeriodGivesOneFreeHintPerLevelThenTheStockPays)
{
    HintWorld world;
    // Payment is tried in order: the free hint, then the stock, then an ad. The first hint leaves
    // the stock at 3, the second takes it to 2, and no ad is asked for.
    world.hints.GrantFreeHints(15);
    ASSERT_TRUE(world.hints.HasFreeHint());
    world.hints.ShowHint();
    EXPECT_EQ(world.hints.HintCount(), 3);
    EXPECT_FALSE(world.hints.HasFreeHint()) << "used for this level";
    EXPECT_TRUE(world.currentLevelData.IsDirty()) << "the used free hint is saved at once";
    world.hints.ShowHint();
    EXPECT_EQ(world.hints.HintCount(), 2);
    EXPECT_EQ(world.Reports(), (std::vector<std::string>{"free/0", "stock/0"}));
    EXPECT_EQ(world.shown, (std::vector<bool>{false, false}));
    // Free and paid hints both count as used.
    EXPECT_EQ(world.manager.UsedHintsCount(), 2);
    EXPECT_TRUE(world.ads.placements.empty());

    // The next level's record has a free hint of its own while the period lasts.
    world.currentLevelData.SetValue(MakeLevel(5, "level_b"));
    EXPECT_TRUE(world.hints.HasFreeHint());
    world.hints.ShowHint();
    EXPECT_EQ(world.hints.HintCount(), 2);
}

TEST(HintManagerTest, AnEmptyStockAsksForARewardedAd)
{
    struct Case {
        RewardedAdDouble::Answer answer;
        std::vector<bool> shown;
        std::vector<std::string> reports;
    };
    using Answer = RewardedAdDouble::Answer;
    // The ad is asked for in all three cases, but the hint, its report and the used count follow
    // only when it was watched to the end. The 2 in the report is the number of differences found
    // so far.
    for (const Case& c : std::vector<Case>{{Answer::Rewarded, {true}, {"ad/2"}},
             {Answer::ClosedEarly, {}, {}}, {Answer::NotLoaded, {}, {}}}) {
        HintWorld world;
        world.stock.SetValue(0);
        world.foundMarkers.SetValue(2);
        world.ads.answer = c.answer;
        world.hints.ShowHint();
        EXPECT_EQ(world.ads.placements, std::vector<std::string>{"gameplay_hint"});
        EXPECT_EQ(world.shown, c.shown);
        EXPECT_EQ(world.Reports(), c.reports);
        EXPECT_EQ(world.hints.HintCount(), 0) << "the stock never goes below zero";
        EXPECT_EQ(world.manager.UsedHintsCount(), static_cast<int>(c.shown.size()));
    }
}

TEST(HintManagerTest, TheReportedDifferenceCountIsCappedAtTheLevelsDifferences)
{
    HintWorld world;
    // Nine found on a level with five differences is reported as 5.
    world.foundMarkers.SetValue(9);
    world.hints.ShowHint();
    EXPECT_EQ(world.Reports(), std::vector<std::string>{"stock/5"});
}

TEST(HintManagerTest, GrantsDuringARunningPeriodExtendIt)
{
    HintWorld world;
    world.hints.GrantFreeHints(15);
    EXPECT_EQ(world.freeUntil.Value(), June1At(10, 15));
    world.frames.clock.SetLocalNow(June1At(10, 5));
    // The second grant adds to the running end, 10:15 + 15 minutes = 10:30, and not to the current
    // time, which would give 10:20.
    world.hints.GrantFreeHints(15);
    EXPECT_EQ(world.freeUntil.Value(), June1At(10, 30));
    world.frames.clock.SetLocalNow(June1At(11, 0));
    // By 11:00 the 10:30 end has passed, so the new period counts from now. Half minutes are kept:
    // 1.5 gives 11:01:30.
    world.hints.GrantFreeHints(1.5f);
    EXPECT_EQ(world.freeUntil.Value(), June1At(11, 1, 30)) << "an expired period starts from now";
}

TEST(HintManagerTest, TimeLeftReadsInDaysFromADayOnInHoursFromAnHourOnAndInMinutesBelow)
{
    struct Case {
        int minutes;
        int seconds;
        const char* text;
    };
    // Smaller units are dropped, not rounded: 80 minutes read 1H. The pair 59:59 and 60:00 marks
    // the switch to hours. Seven days equal the longest grant, so that row is not cut.
    for (Case c :
        std::vector<Case>{{80, 0, "1H"}, {59, 59, "59:59"}, {60, 0, "1H"}, {0, 5, "00:05"},
            {26 * 60, 0, "1d 2h"}, {25 * 60, 0, "1d 1h"}, {7 * 24 * 60, 0, "7d 0h"}}) {
        HintWorld world;
        world.freeUntil.SetValue(June1At(10, 0).AddSeconds(c.minutes * 60 + c.seconds));
        EXPECT_EQ(world.hints.GetHintTimeLeft(), c.text) << c.minutes << ":" << c.seconds;
    }
}

TEST(HintManagerTest, AStoredExpiryFarAheadIsBroughtBackToTheLongestGrantAndSaved)
{
    HintWorld world;
    // Loading stored text bypasses the limit that grants apply, so the manager has to enforce it
    // when it reads the expiry.
    ASSERT_TRUE(world.freeUntil.Serialized_Load("12/31/9999 23:59:59"));
    const DateTime latest = June1At(10, 0) + HintManager::DefaultLongestFreeHintGrant;
    // No grant is made in this test: asking about the free hint is enough to pull the stored end
    // back to seven days from now.
    EXPECT_TRUE(world.hints.HasFreeHint());
    EXPECT_EQ(world.hints.FreeHintExpiry(), latest);
    EXPECT_EQ(world.freeUntil.Value(), latest);
    EXPECT_TRUE(world.freeUntil.IsDirty()) << "the clamped end is saved";
    EXPECT_EQ(world.hints.GetHintTimeLeft(), "7d 0h");

    // The period then runs out on time.
    world.frames.clock.SetLocalNow(latest);
    EXPECT_FALSE(world.hints.HasFreeHint());
}

TEST(HintManagerTest, AClockSetBackDoesNotStretchAGrantBeyondTheLongestOne)
{
    HintWorld world;
    world.hints.GrantFreeHints(15);
    const DateTime back = *DateTime::FromParts(2025, 6, 1, 10, 0, 0);
    // Seen from a year earlier, the 2026 expiry lies far beyond seven days, so the next read cuts
    // it and writes the cut value back.
    world.frames.clock.SetLocalNow(back);
    EXPECT_EQ(world.hints.GetHintTimeLeft(), "7d 0h");
    EXPECT_EQ(world.freeUntil.Value(), back + HintManager::DefaultLongestFreeHintGrant);
    // A grant then extends from the clamped end, never past the longest grant.
    world.hints.GrantFreeHints(15);
    EXPECT_EQ(world.freeUntil.Value(), back + HintManager::DefaultLongestFreeHintGrant);

    // With the clock put right again the stretched period is long over.
    world.frames.clock.SetLocalNow(June1At(10, 1));
    EXPECT_FALSE(world.hints.HasFreeHint());
}

TEST(HintManagerTest, NoGrantReachesFurtherThanTheLongestGrant)
{
    struct Case {
        float minutes;
        TimeSpan expected;
    };
    const TimeSpan longest = HintManager::DefaultLongestFreeHintGrant;
    // Finite amounts, however large, end at the longest grant. Infinity, NaN and negative amounts
    // add nothing, so infinity counts as unusable and not as very long.
    for (Case c : std::vector<Case>{{60.0f * 24 * 30, longest}, {1e30f, longest},
             {std::numeric_limits<float>::infinity(), {}},
             {std::numeric_limits<float>::quiet_NaN(), {}}, {-1e30f, {}}, {-15, {}}}) {
        HintWorld world;
        // The end starts at the current time, so an ignored grant leaves exactly 10:00 and an
        // accepted one shows its full length.
        world.freeUntil.SetValue(June1At(10, 0));
        world.hints.GrantFreeHints(c.minutes);
        EXPECT_EQ(world.freeUntil.Value(), June1At(10, 0) + c.expected) << c.minutes;
    }
    // Grants within a running period add up to the longest grant and no further.
    HintWorld world;
    // Seven daily grants reach the limit of seven days; the remaining three change nothing.
    for (int day = 0; day < 10; ++day)
        world.hints.GrantFreeHints(24 * 60);
    EXPECT_EQ(world.freeUntil.Value(), June1At(10, 0) + longest);
}

TEST(HintManagerTest, AddedHintsStopAtTheLargestStockAndNeverTakeAny)
{
    HintWorld world;
    // Room for one more hint: adding 5 outright would overflow int, so the sum has to be limited
    // before it is formed.
    world.stock.SetValue(std::numeric_limits<int>::max() - 1);
    world.hints.AddHints(5);
    EXPECT_EQ(world.hints.HintCount(), std::numeric_limits<int>::max());
    world.stock.SetValue(3);
    world.hints.AddHints(-5);
    EXPECT_EQ(world.hints.HintCount(), 3);
    // The smallest int has no positive counterpart, so a negative amount must be turned away
    // without flipping its sign.
    world.hints.AddHints(std::numeric_limits<int>::min());
    EXPECT_EQ(world.hints.HintCount(), 3);
}

TEST(HintManagerTest, ALevelWhoseFreeHintWasUsedKeepsItUsedAfterARestart)
{
    HintWorld world;
    world.hints.GrantFreeHints(30);
    world.hints.ShowHint();
    world.currentLevelData.Serialize();
    std::string saved = world.currentLevelData.Serialized();

    LevelDataVariable reloaded{world.dispatcher, "PlayerData_CurrentLevelData"};
    ASSERT_TRUE(reloaded.Serialized_Load(saved));
    // The record has been through its stored text and the free period is still running, so a false
    // answer proves that the used mark is part of what is saved.
    world.currentLevelData.SetValue(reloaded.Value());
    EXPECT_FALSE(world.hints.HasFreeHint());
}

TEST(HintManagerTest, StockChangesReachSubscribersAtOnce)
{
    HintWorld world;
    int heard = 0;
    Subscription s = world.hints.SubscribeToHintCountChange([&] { ++heard; });
    world.hints.AddHints(2);
    // SetHints replaces the stock while AddHints adds to it: 3 + 2 = 5, then 7, not 12. Each call
    // is heard once, with no frame run.
    world.hints.SetHints(7);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(world.hints.HintCount(), 7);
}
