// The weighted draw of rewards: chances by weight, one reward per kind, a draw that asks
// for more kinds than the table has, weights that must not count, and the seed.

#include "game/economy/rewards/ListExtensions.h"

#include "engine/platform/PlatformLog.h"
#include "framework/logging/LogUtils.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace vistrel;
using ListExtensions::GetRewards;

namespace {

// Passes small reward tables to GetRewards together with this weight function, a number of kinds
// and a seeded random source, then checks what comes out. Rules without exception, such as one
// reward per kind, are asserted on each draw; chances are counted over many draws and compared
// within a tolerance. Fixed seeds make each run repeat the same draws. The test of bad weights
// also captures the log through a writer that is swapped in for the life of an object.
float WeightOf(const Reward& reward)
{
    return reward.weight;
}

// The Vistrel channel's lines while it lives.
class ErrorLines {
public:
    ErrorLines()
    {
        // Channel settings left by other code are cleared first; the level set next would be lost
        // if the reset came after it.
        LogUtils::ResetChannels();
        LogUtils::SetChannelLogLevel("Vistrel", LogLevel::Debug);
        // The old writer is kept for the destructor to put back. The new one holds `this`, which
        // is why copying is deleted: a copy would restore the writer a second time.
        _previous = PlatformLog::SetWriter(
            [this](LogSeverity, std::string_view text) { lines.emplace_back(text); });
    }
    ~ErrorLines()
    {
        PlatformLog::SetWriter(std::move(_previous));
        LogUtils::ResetChannels();
    }
    ErrorLines(const ErrorLines&) = delete;
    ErrorLines& operator=(const ErrorLines&) = delete;
    std::vector<std::string> lines;

private:
    PlatformLog::Writer _previous;
};

// For a chance of one half, 6000 draws give a standard deviation of about 0.0065, so the tolerance
// of 0.03 used below is more than four of them.
constexpr int Draws = 6000;

} // namespace

TEST(ListExtensionsTest, ADrawHoldsOneRewardOfEachKindWithChancesByWeight)
{
    // Three equal weights, two of them on Lives: a Lives entry comes first in 2 of 3 draws, and
    // either amount is taken in half of them.
    const std::vector<Reward> table{
        {RewardType::Lives, 1, 1}, {RewardType::Lives, 2, 1}, {RewardType::Hints, 3, 1}};
    RandomSource random(11);
    int livesOne = 0;
    int livesFirst = 0;
    for (int draw = 0; draw < Draws; ++draw) {
        std::vector<Reward> drawn = GetRewards(table, WeightOf, 2, random);
        ASSERT_EQ(drawn.size(), 2u);
        // The result keeps the order of drawing, so the two rewards are sorted out by kind before
        // they are checked.
        const bool first = drawn[0].rewardType == RewardType::Lives;
        const Reward& lives = first ? drawn[0] : drawn[1];
        const Reward& hints = first ? drawn[1] : drawn[0];
        ASSERT_EQ(lives.rewardType, RewardType::Lives);
        ASSERT_EQ(hints, table[2]);
        livesOne += lives.amount == 1;
        livesFirst += first;
    }
    EXPECT_NEAR(livesOne / double(Draws), 0.5, 0.03);
    EXPECT_NEAR(livesFirst / double(Draws), 2.0 / 3.0, 0.03);
    EXPECT_EQ(table.size(), 3u) << "the table itself is not changed";
}

TEST(ListExtensionsTest, AnEntryOfWeightZeroIsNeverDrawn)
{
    // The weightless entry stands first, where a roll of exactly 0 could pick it if the comparison
    // with the running sum included equality.
    const std::vector<Reward> table{{RewardType::Hints, 1, 0}, {RewardType::Lives, 5, 1}};
    RandomSource random(5);
    for (int draw = 0; draw < Draws; ++draw)
        ASSERT_EQ(GetRewards(table, WeightOf, 1, random), std::vector<Reward>{table[1]});
}

TEST(ListExtensionsTest, ADrawForMoreKindsThanTheTableHasStopsEarly)
{
    struct Case {
        const char* name;
        std::vector<Reward> table;
        int count;
        size_t drawn;
    };
    // The limit is the number of kinds that still have weight, not the number of entries: Lives,
    // Hints, Lives gives 2. In the last row Lives is drawn, only a weight of 0 is left, and the
    // draw ends with 1.
    for (const Case& c : std::vector<Case>{
             {"two kinds, four asked",
                 {{RewardType::Lives, 1, 1}, {RewardType::Hints, 2, 1}, {RewardType::Lives, 3, 1}},
                 4, 2},
             {"empty table", {}, 3, 0},
             {"none asked", {{RewardType::Lives, 1, 1}}, 0, 0},
             {"negative count", {{RewardType::Lives, 1, 1}}, -2, 0},
             {"all weights zero", {{RewardType::Lives, 1, 0}, {RewardType::Hints, 1, 0}}, 2, 0},
             {"the other kind weighs nothing",
                 {{RewardType::Lives, 1, 1}, {RewardType::Hints, 1, 0}}, 2, 1},
         }) {
        RandomSource random(3);
        EXPECT_EQ(GetRewards(c.table, WeightOf, c.count, random).size(), c.drawn) << c.name;
    }
}

TEST(ListExtensionsTest, BadWeightsAreRefusedWithAnErrorInsteadOfShiftingTheDraw)
{
    // A negative weight would pull the running sum down, so the entry after it would be
    // drawn more often than its weight says; a NaN would poison every sum.
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float Infinite = std::numeric_limits<float>::infinity();
    for (float bad : {-5.0f, NaN, Infinite, -Infinite}) {
        // Created anew for each bad value, so each one has to produce its own error line.
        ErrorLines log;
        const std::vector<Reward> table{
            {RewardType::Lives, 1, bad}, {RewardType::Hints, 2, 1}, {RewardType::FreeHint, 3, 1}};
        RandomSource random(8);
        int hintsFirst = 0;
        for (int draw = 0; draw < Draws; ++draw) {
            std::vector<Reward> drawn = GetRewards(table, WeightOf, 3, random);
            // Three are asked for, but only Hints and FreeHint have usable weights. These are
            // equal, so Hints should lead in half of the draws.
            ASSERT_EQ(drawn.size(), 2u) << bad << ": the bad entry is never drawn";
            hintsFirst += drawn[0].rewardType == RewardType::Hints;
        }
        EXPECT_NEAR(hintsFirst / double(Draws), 0.5, 0.03) << bad;
        ASSERT_FALSE(log.lines.empty()) << bad;
        EXPECT_NE(log.lines[0].find("reward table entry 0 (Lives 1)"), std::string::npos)
            << log.lines[0];
    }
}

TEST(ListExtensionsTest, HugeWeightsStillDrawByTheirShare)
{
    // Two of these add up to infinity in float, so the shares come out right only if the total is
    // formed without that overflow.
    const float huge = std::numeric_limits<float>::max();
    const std::vector<Reward> table{{RewardType::Lives, 1, huge}, {RewardType::Hints, 2, huge}};
    RandomSource random(21);
    int lives = 0;
    for (int draw = 0; draw < Draws; ++draw)
        lives += GetRewards(table, WeightOf, 1, random).at(0).rewardType == RewardType::Lives;
    EXPECT_NEAR(lives / double(Draws), 0.5, 0.03);
}

TEST(ListExtensionsTest, TheSameSeedDrawsTheSameRewards)
{
    const std::vector<Reward> table{{RewardType::Lives, 1, 1}, {RewardType::InfiniteLives, 30, 2},
        {RewardType::Hints, 3, 1.5f}, {RewardType::FreeHint, 15, 0.5f}};
    // Each side of the comparison has its own source, so the order in which the two calls run does
    // not matter; 50 rounds show that the sources stay in step.
    RandomSource first(42);
    RandomSource second(42);
    for (int draw = 0; draw < 50; ++draw)
        ASSERT_EQ(GetRewards(table, WeightOf, 3, first), GetRewards(table, WeightOf, 3, second));
}
