#pragma once
// The ads system's settings file, "GameConfig_Ads": the tuning record and the units of
// each format in priority order. The conditions and variables it refers to are not in
// the file: the project configuration sets them after the file is read.

#include "engine/codec/JsonFields.h"
#include "framework/ads/AdSystemConfig.h"
#include "framework/ads/AdUnit.h"

#include <vector>

namespace vistrel {

class BoolVariable;
class Conditions;
class IntVariable;

struct QuillmereGameConfig_Ads {
    AdSystemConfig adSystemConfig;
    std::vector<AdUnit> bannerUnits;
    std::vector<AdUnit> interstitialUnits;
    std::vector<AdUnit> rewardedUnits;
    VISTREL_JSON_FIELDS(adSystemConfig, bannerUnits, interstitialUnits, rewardedUnits)

    // Set in the project configuration.
    Conditions* interstitialConditions = nullptr;
    Conditions* bannerConditions = nullptr;
    // Met when ads are switched off for the player.
    Conditions* noAdsConditions = nullptr;
    IntVariable* currentLevel = nullptr;

    const AdSystemConfig& GetConfig() const { return adSystemConfig; }
    int CurrentLevel() const;
};

} // namespace vistrel
