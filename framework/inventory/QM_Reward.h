#pragma once
// One reward as remote configuration describes it: a resource id and an amount. Plain
// data; granting it is the reward system's job. QM_Rewards is a list of them.
//
//     {"id": "hints", "amount": 3}
//     {"rewards": [{"id": "coins", "amount": 50}, {"id": "hints", "amount": 1}]}

#include "engine/codec/JsonFields.h"
#include "framework/variables/JsonRecordVariable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vistrel {

struct QM_Reward {
    std::string id;
    int32_t amount = 0;
    VISTREL_JSON_FIELDS(id, amount)

    // Hard currency: coins.
    bool IsHC() const { return id == "coins"; }
    // Soft currency: the hint stock, named "hints" or "wands" in reward tables.
    bool IsSC() const { return id == "wands" || id == "hints"; }
};

struct QM_Rewards {
    std::vector<QM_Reward> rewards;
    VISTREL_JSON_FIELDS(rewards)
};

// An item key and an amount, shown as "x" and the amount.
struct ItemEntry {
    std::string item;
    int32_t amount = 0;
    VISTREL_JSON_FIELDS(item, amount)

    std::string AmountText() const { return "x" + std::to_string(amount); }
};

class RewardVariable : public JsonRecordVariable<QM_Reward> {
public:
    using JsonRecordVariable::JsonRecordVariable;
};

class MultipleRewardsVariable : public JsonRecordVariable<QM_Rewards> {
public:
    using JsonRecordVariable::JsonRecordVariable;
};

} // namespace vistrel
