/*
 * Turns the state of an ad unit into named analytics events, each with its parameters in a set
 * order. The methods read the unit at the moment of the call and keep nothing themselves, so an
 * event shows whatever the caller has stored on the unit by then. Declined attempts and failed
 * shows also go to the ads log. The format names used in the events are defined here too.
 */
#include "framework/ads/AdsAnalytics.h"

#include "framework/ads/QM_Ad.h"
#include "framework/analytics/CustomAnalyticsShortcuts.h"
#include "framework/logging/ChannelLogger.h"

#include <cmath>
#include <limits>

namespace vistrel {

namespace {

const char* TrueFalse(bool value)
{
    return value ? "True" : "False";
}

// Whole seconds of the unit's load timer; the lowest 32-bit number when it never ran.
int64_t SecondsSinceLoadCall(const QM_Ad& ad)
{
    if (!ad.loadTimer.Started())
        return std::numeric_limits<int32_t>::min();
    // Part seconds are dropped: 12.9 seconds is reported as 12.
    return int64_t(std::floor(ad.loadTimer.TimePassed()));
}

} // namespace

const char* FormatName(AdFormat format)
{
    switch (format) {
    case AdFormat::Banner:
        return "banner";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        // Leaves the switch so that the final return serves this case and every path returns a
        // name.
        break;
    }
    return "rewarded";
}

void AdsAnalytics::AdAttempt(const QM_Ad& ad, const std::string& placement, int level,
    const std::string& status, double secondsSinceStart, bool asReward, bool withLoadInfo)
{
    const AdLoadInfo none;
    // Both tests must pass: load info held by the unit is ignored when the caller passes false.
    // The empty record keeps the event's parameter list the same either way.
    const AdLoadInfo& info = ad.lastLoadInfo && withLoadInfo ? *ad.lastLoadInfo : none;
    CustomAnalyticsShortcuts::LogEvent("ad_attempt",
        {{"guid", ad.guid}, {"id", ad.adUnit.id}, {"format", FormatName(ad.Format())},
            {"waterfallName", info.waterfallName}, {"placement", placement}, {"level", level},
            {"status", status}, {"secondsSinceStart", secondsSinceStart},
            {"secondsSinceLastLoadCall", SecondsSinceLoadCall(ad)}, {"creativeId", info.creativeId},
            {"network", info.networkName}, {"loadAttempt", ad.totalLoadFails},
            {"asReward", TrueFalse(asReward)}});
}

void AdsAnalytics::ConditionsViolated(
    AdFormat format, const std::string& placement, const std::string& reason)
{
    // Takes a format instead of a unit, so a decline can be reported even when there is no unit to
    // name.
    CustomAnalyticsShortcuts::LogEvent("ad_conditions_violated",
        {{"format", FormatName(format)}, {"placement", placement}, {"reason", reason}});
    AdsLogger::Info(placement + ": " + reason, {FormatName(format)});
}

void AdsAnalytics::RequestStart(const QM_Ad& ad)
{
    CustomAnalyticsShortcuts::LogEvent("ad_request_start",
        {{"format", FormatName(ad.Format())}, {"id", ad.adUnit.id}, {"guid", ad.guid}});
}

void AdsAnalytics::Loaded(const QM_Ad& ad, double seconds)
{
    // A unit without load info still reports, with empty names and a revenue of 0.
    const AdLoadInfo none;
    const AdLoadInfo& info = ad.lastLoadInfo ? *ad.lastLoadInfo : none;
    CustomAnalyticsShortcuts::LogEvent("ad_loaded",
        {{"format", FormatName(ad.Format())}, {"id", ad.adUnit.id}, {"guid", ad.guid},
            {"network", info.networkName}, {"waterfallName", info.waterfallName},
            {"creativeId", info.creativeId}, {"revenue", info.revenue}, {"seconds", seconds}});
}

void AdsAnalytics::LoadFailed(const QM_Ad& ad, const std::string& reason, double seconds)
{
    // loadAttempt is read as it stands, so the failure being reported is counted only if the
    // caller has already raised totalLoadFails.
    CustomAnalyticsShortcuts::LogEvent("ad_load_failed",
        {{"format", FormatName(ad.Format())}, {"id", ad.adUnit.id}, {"guid", ad.guid},
            {"reason", reason}, {"seconds", seconds}, {"loadAttempt", ad.totalLoadFails}});
}

void AdsAnalytics::ShowFailed(const QM_Ad& ad, const std::string& reason)
{
    // The placement comes from the unit's source, which must be set before the failure is
    // reported.
    CustomAnalyticsShortcuts::LogEvent("ad_show_failed",
        {{"format", FormatName(ad.Format())}, {"id", ad.adUnit.id}, {"guid", ad.guid},
            {"placement", ad.source}, {"reason", reason}});
    AdsLogger::Warn(ad.adUnit.id + " did not show: " + reason, {FormatName(ad.Format())});
}

void AdsAnalytics::HighCpmShown(const QM_Ad& ad)
{
    CustomAnalyticsShortcuts::LogEvent("ad_high_cpm_shown",
        {{"format", FormatName(ad.Format())}, {"id", ad.adUnit.id}, {"placement", ad.source}});
}

void AdsAnalytics::Initialized(int banners, int interstitials, int rewarded)
{
    CustomAnalyticsShortcuts::LogEvent("ads_initialized",
        {{"banner_units", banners}, {"interstitial_units", interstitials},
            {"rewarded_units", rewarded}});
}

} // namespace vistrel
