#pragma once
// The ads system's analytics: one "ad_attempt" per show attempt (what was asked, what
// came of it and what the unit had loaded), one "ad_conditions_violated" per attempt a
// rule declined, and the load cycle's events. Parameters go in the order listed here.

#include "framework/ads/AdNetwork.h"

#include <string>

namespace vistrel {

class QM_Ad;

class AdsAnalytics {
public:
    // guid, id, format, waterfallName, placement, level, status, secondsSinceStart,
    // secondsSinceLastLoadCall, creativeId, network, loadAttempt, asReward. Without `withLoadInfo`
    // (no ad was loaded) the waterfall, network and creative are empty.
    static void AdAttempt(const QM_Ad& ad, const std::string& placement, int level,
        const std::string& status, double secondsSinceStart, bool asReward,
        bool withLoadInfo = true);

    // format, placement, reason; also a log line on the format's sub-channel.
    static void ConditionsViolated(
        AdFormat format, const std::string& placement, const std::string& reason);

    static void RequestStart(const QM_Ad& ad);
    static void Loaded(const QM_Ad& ad, double seconds);
    static void LoadFailed(const QM_Ad& ad, const std::string& reason, double seconds);
    static void ShowFailed(const QM_Ad& ad, const std::string& reason);
    static void HighCpmShown(const QM_Ad& ad);
    static void Initialized(int banners, int interstitials, int rewarded);
};

} // namespace vistrel
