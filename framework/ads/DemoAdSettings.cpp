/*
 * Repairs settings that make no sense and lays a named mode over existing ones; both return a
 * changed copy and leave the source as it was.
 */
#include "framework/ads/DemoAdSettings.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

// NaN and infinities give the fallback, while finite values are only raised: with low 0 and
// fallback 1.5, -2 becomes 0 and NaN becomes 1.5.
double AtLeast(double value, double low, double fallback)
{
    return std::isfinite(value) ? std::max(value, low) : fallback;
}

} // namespace

DemoAdSettings DemoAdSettings::Sanitized() const
{
    DemoAdSettings fixed = *this;
    DemoAdSettings defaults;
    fixed.fill = std::isfinite(fill) ? std::clamp(fill, 0.0, 1.0) : defaults.fill;
    fixed.load_latency = AtLeast(load_latency, 0, defaults.load_latency);
    // An ad of no length could not be watched, nor its reward earned.
    fixed.rewarded_seconds = AtLeast(rewarded_seconds, 1, defaults.rewarded_seconds);
    fixed.interstitial_seconds = AtLeast(interstitial_seconds, 1, defaults.interstitial_seconds);
    fixed.revenue = AtLeast(revenue, 0, defaults.revenue);
    fixed.banner_height = float(AtLeast(banner_height, 0, defaults.banner_height));
    // ShowFails has to stay the last enumerator, or the ones after it would be reset to None.
    if (int(failure) < 0 || int(failure) > int(DemoAdFailure::ShowFails))
        fixed.failure = DemoAdFailure::None;
    return fixed;
}

std::optional<DemoAdSettings> DemoAdSettings::WithMode(DemoAdSettings base, std::string_view mode)
{
    if (mode == "fill") {
        base.fill = 1;
        base.failure = DemoAdFailure::None;
    } else if (mode == "nofill") {
        base.fill = 0;
        base.failure = DemoAdFailure::None;
    } else if (mode == "offline") {
        // The fill is left alone, since the network reports no_internet before it rolls.
        base.failure = DemoAdFailure::NoInternet;
    } else if (mode == "slow") {
        // Loads take their time; a show never appears and times out into "no ad".
        base.fill = 1;
        // A longer configured latency is kept: 3 becomes 8, but 12 stays 12.
        base.load_latency = std::max(base.load_latency, 8.0);
        base.failure = DemoAdFailure::ShowNeverAnswers;
    } else {
        return std::nullopt;
    }
    return base;
}

} // namespace vistrel
