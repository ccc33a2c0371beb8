#pragma once
// How the desktop's demo ad network behaves ("GameConfig_DemoAds"): how often a load
// fills, how long loads take, which failure it plays, and how long its ads run. The
// command line's --ads picks one of the named modes over the file's values.

#include "engine/codec/JsonFields.h"

#include <optional>
#include <string>
#include <string_view>

namespace vistrel {

enum class DemoAdFailure {
    // Loads fill as `fill` says and ads show.
    None = 0,
    // No connection: every load fails and the device counts as offline.
    NoInternet = 1,
    // A show is accepted and never appears.
    ShowNeverAnswers = 2,
    // A show is refused at once.
    ShowFails = 3,
};

struct DemoAdSettings {
    // The chance that a load fills, 0 to 1.
    double fill = 1.0;
    // Seconds a load takes to answer.
    double load_latency = 1.5;
    DemoAdFailure failure = DemoAdFailure::None;
    // Seconds a rewarded ad and an interstitial run.
    double rewarded_seconds = 15;
    double interstitial_seconds = 5;
    // What each loaded ad says it earns.
    double revenue = 0.02;
    // A banner's height on a 1080 pixels wide screen.
    float banner_height = 150;
    VISTREL_JSON_FIELDS(
        fill, load_latency, failure, rewarded_seconds, interstitial_seconds, revenue, banner_height)

    // Values outside their sense (a negative latency, a fill above 1) brought back into it.
    DemoAdSettings Sanitized() const;
    // --ads fill|nofill|offline|slow over these settings; none for an unknown mode.
    static std::optional<DemoAdSettings> WithMode(DemoAdSettings base, std::string_view mode);
};

} // namespace vistrel
