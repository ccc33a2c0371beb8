// A reward table entry: its JSON form as remote configuration sends it and the text
// analytics reports it in.

#include "game/economy/rewards/Reward.h"

#include "engine/codec/JsonRecord.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vistrel;

namespace {

// A record holding a table, as the chest and gift records do.
struct Table {
    std::vector<Reward> rewards;
    VISTREL_JSON_FIELDS(rewards)
};

} // namespace

TEST(RewardTest, TheFormattedStringNamesTheKindTheAmountAndTheWeight)
{
    struct Case {
        Reward reward;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{
             {{RewardType::Hints, 3, 1.5f}, "Name: Hints\nAmount: 3\nWeight: 1.5"},
             {{RewardType::InfiniteLives, 30, 2}, "Name: InfiniteLives\nAmount: 30\nWeight: 2"},
             {{RewardType::FreeHint, 15, 0.1f}, "Name: FreeHint\nAmount: 15\nWeight: 0.1"},
             {{RewardType::Lives, -1, 0}, "Name: Lives\nAmount: -1\nWeight: 0"},
             {{static_cast<RewardType>(9), 1, 1}, "Name: 9\nAmount: 1\nWeight: 1"},
         })
        EXPECT_EQ(c.reward.FormattedString(), c.text);
}

TEST(RewardTest, ATableReadsFromRemoteJsonWithTheKindAsItsNumber)
{
    auto read = FromJson<Table>(R"({"rewards": [{"rewardType": 1, "amount": 30, "weight": 2.5},)"
                                R"( {"rewardType": 2, "amount": 3, "weight": 1}]})");
    ASSERT_TRUE(read) << read.ErrorMessage();
    ASSERT_TRUE(*read);
    EXPECT_EQ((*read)->rewards,
        (std::vector<Reward>{{RewardType::InfiniteLives, 30, 2.5f}, {RewardType::Hints, 3, 1}}));
    EXPECT_EQ(ToJson(**read),
        R"({"rewards":[{"rewardType":1,"amount":30,"weight":2.5},)"
        R"({"rewardType":2,"amount":3,"weight":1}]})");

    // The kind is a number, never its name.
    auto named = FromJson<Table>(R"({"rewards": [{"rewardType": "Hints", "amount": 3}]})");
    EXPECT_FALSE(named);
}

// An amount of nothing, less than nothing or more than any feature pays out is a slip in
// the table: the whole table is refused, naming the entry, and the one it would have
// replaced stays.
TEST(RewardTest, ATableWithAnAmountOutOfItsKindsSenseIsRefused)
{
    struct Case {
        const char* entry;
        const char* problem;
    };
    const Case cases[] = {
        {R"({"rewardType": 0, "amount": -3})", "amount -3 of Lives is outside 1..100"},
        {R"({"rewardType": 2, "amount": 0})", "amount 0 of Hints is outside 1..1000"},
        {R"({"rewardType": 2})", "amount 0 of Hints is outside 1..1000"},
        {R"({"rewardType": 2, "amount": 1001})", "amount 1001 of Hints is outside 1..1000"},
        {R"({"rewardType": 0, "amount": 101})", "amount 101 of Lives is outside 1..100"},
        {R"({"rewardType": 1, "amount": 10081})",
            "amount 10081 of InfiniteLives is outside 1..10080"},
        {R"({"rewardType": 3, "amount": -2147483648})",
            "amount -2147483648 of FreeHint is outside 1..10080"},
        {R"({"rewardType": 1, "amount": 10080})", nullptr},
        {R"({"rewardType": 0, "amount": 100})", nullptr},
        {R"({"rewardType": 2, "amount": 1})", nullptr},
        // A kind this build does not know is never granted: any positive amount reads.
        {R"({"rewardType": 9, "amount": 50000})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        auto read = FromJson<Table>(
            std::string(R"({"rewards": [{"rewardType": 2, "amount": 3}, )") + c.entry + "]}");
        if (!c.problem) {
            EXPECT_TRUE(read) << read.ErrorMessage();
            continue;
        }
        ASSERT_FALSE(read);
        EXPECT_EQ(read.ErrorMessage(), std::string(R"(JSON member "rewards[1]": )") + c.problem);
    }
}
