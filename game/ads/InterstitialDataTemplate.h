#pragma once
// The interstitial rules as the remote configuration sends them: how many levels must
// be completed between two interstitials, and which of the three level placements may
// show one. A plain record; AdManager applies it.

#include "engine/codec/JsonFields.h"

#include <cstdint>

namespace vistrel {

struct InterstitialDataTemplate {
    int32_t cooldown = 2;
    bool placeAtLevelStart = false;
    bool placeAtLevelEnd = true;
    bool placeAtLevelGiveUp = true;
    VISTREL_JSON_FIELDS(cooldown, placeAtLevelStart, placeAtLevelEnd, placeAtLevelGiveUp)
};

} // namespace vistrel
