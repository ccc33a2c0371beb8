#pragma once
// The ads system's settings file, "GameConfig_Ads": the default ad settings and
// overrides, and the units of each format in priority order. The conditions, variables
// and remote-configurable records it refers to are not in the file: the project
// configuration sets them after the file is read. GetConfig picks the settings in force.

#include "engine/codec/JsonFields.h"
#include "framework/ads/AdSystemConfig.h"
#include "framework/ads/AdSystemConfigOverrides.h"
#include "framework/ads/AdUnit.h"
#include "framework/ads/InstallAttribution.h"

#include <vector>

namespace vistrel {

class AdSystemConfigOverridesVariable;
class AdSystemConfigVariable;
class BoolVariable;
class Conditions;
class IntVariable;

struct QuillmereGameConfig_Ads {
    // The defaults of the remote-configurable records below, and the settings in force
    // where those are not set.
    AdSystemConfig defaultAdSystemConfig;
    AdSystemConfigOverrides defaultAdSystemConfigOverrides;
    std::vector<AdUnit> bannerUnits;
    std::vector<AdUnit> interstitialUnits;
    std::vector<AdUnit> rewardedUnits;
    VISTREL_JSON_FIELDS(defaultAdSystemConfig, defaultAdSystemConfigOverrides, bannerUnits,
        interstitialUnits, rewardedUnits)

    // Set in the project configuration.
    Conditions* interstitialConditions = nullptr;
    Conditions* bannerConditions = nullptr;
    // Met when ads are switched off for the player.
    Conditions* noAdsConditions = nullptr;
    IntVariable* currentLevel = nullptr;
    BoolVariable* isPayToEarnUser = nullptr;
    // The ad settings remote configuration may replace: the general ones, those for
    // pay-to-earn players (none unless remote configuration sets them) and the
    // overrides by install attribution.
    AdSystemConfigVariable* adSystemConfig = nullptr;
    AdSystemConfigVariable* adSystemConfigOldP2e = nullptr;
    AdSystemConfigOverridesVariable* adSystemConfigOverrides = nullptr;

    // The settings in force: the pay-to-earn ones for a pay-to-earn player when they are
    // set; else the first override matching `attribution` (none: no override); else the
    // general ones.
    const AdSystemConfig& GetConfig(const InstallAttribution* attribution = nullptr) const;
    // The first override that matches `attribution`; null when none does.
    const AdSystemConfigOverride* MatchingOverride(const InstallAttribution& attribution) const;
    int CurrentLevel() const;
};

} // namespace vistrel
