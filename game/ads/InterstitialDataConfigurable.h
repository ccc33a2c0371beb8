#pragma once
// The interstitial rules as remote configuration may replace them, under the record's
// storage key. A remote record whose cooldown is negative or beyond MaxCooldown is
// refused and the rules stay as they were: a typing slip in the remote console must
// neither switch interstitials off for good nor show one at every level.

#include "framework/remoteconfig/ConfigurableRecord.h"
#include "game/ads/InterstitialData.h"

#include <string>

namespace vistrel {

class InterstitialDataConfigurable final : public ConfigurableRecord<InterstitialData> {
public:
    using ConfigurableRecord::ConfigurableRecord;

    // Levels; far more than any player sits through between two ads.
    static constexpr int32_t MaxCooldown = 100;

protected:
    std::string RecordProblem(const InterstitialDataTemplate& record) const override
    {
        if (record.cooldown < 0 || record.cooldown > MaxCooldown)
            return "cooldown " + std::to_string(record.cooldown) + " is outside 0.."
                + std::to_string(MaxCooldown);
        return {};
    }
};

} // namespace vistrel
