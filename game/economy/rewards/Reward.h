#pragma once
// One entry of a reward table: a kind, an amount (a count or minutes, by kind) and the
// weight it is drawn with. Plain data as remote configuration sends it, refused there
// when its amount makes no sense; drawing is GetRewards' job (ListExtensions), granting
// RewardManager's.
//
//     {"rewardType": 1, "amount": 30, "weight": 2.5}     // 30 minutes of infinite lives

#include "engine/codec/JsonFields.h"
#include "game/economy/rewards/RewardType.h"

#include <cstdint>
#include <string>

namespace vistrel {

struct Reward {
    RewardType rewardType = RewardType::Lives;
    int32_t amount = 0;
    float weight = 0;
    VISTREL_JSON_FIELDS(rewardType, amount, weight)

    bool operator==(const Reward&) const = default;

    // The most one reward of a kind may carry: more than any feature pays out, so a
    // larger amount is a slip in a reward table. No bound for a kind this build does
    // not know (it is never granted).
    static int32_t MaxAmount(RewardType type);
    // Why the reward cannot be granted: an amount below 1 or above its kind's most.
    // Empty when it can; a reward table that reads such a reward is refused.
    std::string JsonProblem() const;

    // "Name: Hints\nAmount: 3\nWeight: 1.5", the form analytics reports rewards in.
    std::string FormattedString() const;
};

} // namespace vistrel
