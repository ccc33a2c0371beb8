// Reward records: their currency kind and their stored JSON form.

#include "framework/inventory/QM_Reward.h"

#include "framework/variables/Dispatcher.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

using namespace vistrel;

TEST(QM_RewardTest, TheIdSaysWhichCurrencyARewardIs)
{
    struct Case {
        const char* id;
        bool hard;
        bool soft;
    };
    // Lives are neither kind, and "Hints" with a capital is not recognised, so ids are matched by
    // exact case.
    for (Case c : std::vector<Case>{{"coins", true, false}, {"hints", false, true},
             {"wands", false, true}, {"lives", false, false}, {"Hints", false, false}}) {
        QM_Reward reward{c.id, 1};
        EXPECT_EQ(reward.IsHC(), c.hard) << c.id;
        EXPECT_EQ(reward.IsSC(), c.soft) << c.id;
    }
}

TEST(QM_RewardTest, RecordsStoreAndReadBackAsTheirJsonObjects)
{
    vistrel::testing::FrameStepper frames;
    Dispatcher dispatcher(frames.scheduler);
    MultipleRewardsVariable table(dispatcher, "ChestRewards", QM_Rewards{});
    ASSERT_TRUE(table.Serialized_Load(
        R"({"rewards":[{"id":"coins","amount":50},{"id":"hints","amount":1}]})"));
    // Checked before the dereferences below, and with ASSERT, so the test stops here instead of
    // reading a value that is not there. The size check guards the two indexes in the same way.
    ASSERT_TRUE(table.Value());
    ASSERT_EQ(table.Value()->rewards.size(), 2u);
    EXPECT_EQ(table.Value()->rewards[0].id, "coins");
    EXPECT_EQ(table.Value()->rewards[1].amount, 1);

    RewardVariable single(dispatcher, "GiftReward", QM_Reward{"hints", 3});
    // Serialize has to run before Serialized is read. The comparison is on the exact text, so the
    // key order and the lack of spaces are part of the stored form.
    single.Serialize();
    EXPECT_EQ(single.Serialized(), R"({"id":"hints","amount":3})");
    EXPECT_EQ((ItemEntry{"hints", 3}).AmountText(), "x3");
}
