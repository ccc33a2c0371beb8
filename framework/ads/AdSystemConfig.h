#pragma once
// The ads system's tuning record: when banners and interstitials may start, how far
// apart ads must be, the high-CPM bypass and the resume interstitial, plus how long the
// system waits for a network that does not answer. It arrives from the settings file
// and from remote configuration; a record whose times make no sense is refused where
// it is read.

#include "engine/codec/JsonFields.h"

#include <cstdint>
#include <string>

namespace vistrel {

struct AdSystemConfig {
    bool ads_disabled = false;
    int32_t ads_disabled_quality = 0;
    int32_t banner_start = 0;
    int32_t interstitial_start = 0;
    float min_time_between_ads = 0;
    int32_t ad_high_cpm_force_impressions = 0;
    int32_t ad_high_cpm_start = 0;
    // An interstitial when the app comes back after a pause longer than
    // appopen_min_pause seconds.
    bool appopen_enabled = false;
    int32_t appopen_min_pause = 0;
    // A load unanswered this long counts as failed; a show that has not appeared this
    // long counts as "no ad available", and whatever the network says later is ignored.
    float load_timeout = 60;
    float show_timeout = 10;
    VISTREL_JSON_FIELDS(ads_disabled, ads_disabled_quality, banner_start, interstitial_start,
        min_time_between_ads, ad_high_cpm_force_impressions, ad_high_cpm_start, appopen_enabled,
        appopen_min_pause, load_timeout, show_timeout)

    // A time that is negative or not a number (a null in the JSON): the spacing between
    // ads would never hold and the time-outs would never run out. Empty when none.
    std::string JsonProblem() const;
};

} // namespace vistrel
