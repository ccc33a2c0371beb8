// Granting drawn rewards to the lives and the hints.

#include "game/economy/rewards/RewardManager.h"

#include "framework/inventory/Resource_SoftCurrency.h"
#include "game/economy/hints/HintManager.h"

#include "../lives/LifeWorld.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vistrel;
using vistrel::testing::At;
using vistrel::testing::LifeWorld;

namespace {

// Puts hints and the reward manager on top of the lives world, sharing its clock, ads and
// analytics. The order of the members matters: the hint manager takes the two variables above it,
// and the reward manager takes the hint manager.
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
    // The second number is the amount, in lives or in minutes: 3 lives and 2 more make 5, and 15
    // minutes from 10:00 end at 10:15.
    world.rewards.GrantRewards({{RewardType::Lives, 2, 1}, {RewardType::FreeHint, 15, 1}});
    EXPECT_EQ(world.lives.Value(), 5);
    EXPECT_EQ(world.freeUntil.Value(), At(10, 15));
    EXPECT_TRUE(world.analytics.Events().empty()) << "a reward is not a refill";

    world.rewards.GrantRewards(
        {{RewardType::Hints, 4, 1}, {RewardType::InfiniteLives, 30, 1}, {RewardType::Lives, 9, 1}});
    // The 3 hints the world starts with and the 4 granted.
    EXPECT_EQ(world.stock.Value(), 7);
    EXPECT_EQ(world.infiniteUntil.Value(), At(10, 30));
    EXPECT_EQ(world.lives.Value(), 5) << "never past the capacity";
}

// A grant of less than nothing, through the rewards or straight to a stock, leaves every
// stock as it was: no lives taken without their countdown, no hint stock below 0, no
// period cut short.
TEST(RewardManagerTest, AGrantOfLessThanNothingLeavesEveryStockAsItWas)
{
    struct Case {
        const char* name;
        int lives;
        std::function<void(RewardWorld&)> grant;
    };
    const Case cases[] = {
        {"lives reward at 5 of 5", 5,
            [](RewardWorld& w) {
                w.rewards.GrantRewards({{RewardType::Lives, -2, 1}});
            }},
        {"lives at 5 of 5", 5, [](RewardWorld& w) { w.lifeManager.AddLives(-2, false); }},
        {"lives at 3 of 5", 3, [](RewardWorld& w) { w.lifeManager.AddLives(-2, true); }},
        {"hints reward", 5,
            [](RewardWorld& w) {
                w.rewards.GrantRewards({{RewardType::Hints, -5, 1}});
            }},
        {"hints", 5, [](RewardWorld& w) { w.hints.AddHints(-5); }},
        {"minutes", 5,
            [](RewardWorld& w) {
                w.rewards.GrantRewards(
                    {{RewardType::FreeHint, -30, 1}, {RewardType::InfiniteLives, -30, 1}});
                w.hints.GrantFreeHints(-30);
                w.lifeManager.GrantInfiniteLives(-30);
            }},
        {"amounts past their kind's most", 5,
            [](RewardWorld& w) {
                // An amount past the limit is refused whole, not cut down to it: the hint stock
                // stays at 3.
                w.rewards.GrantRewards({{RewardType::Hints, 5000, 1}, {RewardType::Lives, 101, 1}});
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RewardWorld world;
        if (c.lives < 5)
            world.lifeManager.RemoveLives(5 - c.lives);
        // Taken after the loss, so it is -1 for a full stock and 1200 for 3 of 5; the grant may
        // neither start nor stop a countdown.
        const int timer = world.TimerSeconds();
        // A free stretch with 30 minutes to go: taking 30 off would end it at 10:00 and show up
        // below.
        world.freeUntil.SetValue(At(10, 30));
        // This stretch ended an hour ago. A grant then counts from now, so -30 minutes would move
        // the end to 9:30.
        world.infiniteUntil.SetValue(At(9, 0));
        c.grant(world);
        EXPECT_EQ(world.lives.Value(), c.lives);
        EXPECT_EQ(world.TimerSeconds(), timer);
        EXPECT_EQ(world.stock.Value(), 3);
        EXPECT_EQ(world.freeUntil.Value(), At(10, 30));
        EXPECT_EQ(world.infiniteUntil.Value(), At(9, 0));
        // Holds even for the row that asks for its refill to be reported.
        EXPECT_TRUE(world.analytics.Events().empty());
    }
}

TEST(RewardManagerTest, AKindThisBuildDoesNotKnowIsSkipped)
{
    RewardWorld world;
    // The unknown kind stands first, so the hint after it proves that the rest of the list is
    // still granted: 3 and 1 make 4.
    world.rewards.GrantRewards({{static_cast<RewardType>(7), 5, 1}, {RewardType::Hints, 1, 1}});
    EXPECT_EQ(world.stock.Value(), 4);
    EXPECT_EQ(world.lives.Value(), 5);
}
