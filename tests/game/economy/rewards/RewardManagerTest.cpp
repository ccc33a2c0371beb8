// Granting drawn rewards to the lives and the hints.

#include "game/economy/rewards/RewardManager.h"

#include "framework/inventory/Resource_SoftCurrency.h"
#include "game/economy/hints/HintManager.h"

#include "../lives/LifeWorld.h"

#include <gtest/gtest.h>

using namespace vistrel;
using vistrel::testing::At;
using vistrel::testing::LifeWorld;

namespace {

// Connects a reward manager to the real lives and hints, grants lists of rewards and reads the
// variables behind them. The hints share the ads, analytics manager and clock of the lives world,
// so both kinds of timed reward count from the same 10:00.
struct RewardWorld : LifeWorld {
    Resource_SoftCurrency stock{dispatcher, "PlayerData_Hints", 3};
    DateTimeVariable freeUntil{dispatcher, "PlayerData_FreeHintExpire", DateTime{}};
    HintManager hints{stock, freeUntil, ads, manager, frames.clock};
    RewardManager rewards{lifeManager, hints};
};

} // namespace

TEST(RewardManagerTest, EachKindGoesToItsStock)
{
    RewardWorld world;
    world.lives.SetValue(3);
    world.rewards.GrantRewards({{RewardType::Lives, 2, 1}, {RewardType::FreeHint, 15, 1}});
    EXPECT_EQ(world.lives.Value(), 5);
    EXPECT_EQ(world.freeUntil.Value(), At(10, 15));
    EXPECT_TRUE(world.analytics.Events().empty()) << "a reward is not a refill";

    // Hints go from 3 to 7, and the 9 lives meet a stock that is already full at 5.
    world.rewards.GrantRewards(
        {{RewardType::Hints, 4, 1}, {RewardType::InfiniteLives, 30, 1}, {RewardType::Lives, 9, 1}});
    EXPECT_EQ(world.stock.Value(), 7);
    EXPECT_EQ(world.infiniteUntil.Value(), At(10, 30));
    EXPECT_EQ(world.lives.Value(), 5) << "never past the capacity";
}

TEST(RewardManagerTest, AKindThisBuildDoesNotKnowIsSkipped)
{
    RewardWorld world;
    // The unknown kind comes first, so the hint stock going from 3 to 4 shows that the rest of the
    // list is still granted.
    world.rewards.GrantRewards({{static_cast<RewardType>(7), 5, 1}, {RewardType::Hints, 1, 1}});
    EXPECT_EQ(world.stock.Value(), 4);
    EXPECT_EQ(world.lives.Value(), 5);
}
