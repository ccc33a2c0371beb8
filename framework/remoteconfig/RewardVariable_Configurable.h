#pragma once
// Reward records that remote configuration may replace: one reward
// ({"id": "hints", "amount": 3}) or a list of them ({"rewards": [...]}). A text that is
// not such a record is refused and the record stays; members it leaves out keep their
// record defaults.

#include "framework/inventory/QM_Reward.h"
#include "framework/remoteconfig/ConfigurableVariable.h"

namespace vistrel {

namespace detail {

template <typename RecordVariable>
class ConfigurableRewardRecord : public ConfigurableVariable<RecordVariable> {
public:
    using ConfigurableVariable<RecordVariable>::ConfigurableVariable;

protected:
    std::string ApplyRemote(const std::string& text) override
    {
        if (Result<void> loaded = this->Serialized_Load(text); !loaded)
            return loaded.ErrorMessage();
        return {};
    }
};

} // namespace detail

class RewardVariable_Configurable : public detail::ConfigurableRewardRecord<RewardVariable> {
public:
    using ConfigurableRewardRecord::ConfigurableRewardRecord;
};

class MultipleRewardsVariable_Configurable
    : public detail::ConfigurableRewardRecord<MultipleRewardsVariable> {
public:
    using ConfigurableRewardRecord::ConfigurableRewardRecord;
};

} // namespace vistrel
