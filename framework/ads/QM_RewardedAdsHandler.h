#pragma once
// The rewarded handler: game code's one way to show a rewarded ad. AttemptShow answers
// through exactly one of its actions, never by its return: `notLoadedAction` before it
// returns when the attempt is declined or no ad is loaded; otherwise the reward or
// no-reward action once the ad has closed (or `notLoadedAction` when it never
// appeared). Main thread only.
//
//     std::string result;
//     ads.rewardedAds.AttemptShow("gameplay_hint", result, grant, noReward, noAd);

#include "framework/ads/QM_AdsHandler.h"
#include "framework/ads/QM_RewardedAd.h"
#include "framework/time/QM_Timer.h"

#include <functional>
#include <optional>
#include <string>

namespace vistrel {

class QM_RewardedAdsHandler final : public QM_AdsHandler<QM_RewardedAd> {
public:
    using Action = std::function<void()>;

    bool IsReady() const;
    bool IsLoaded() const { return HighestPriorityLoadedAd() != nullptr; }
    // `result` receives why the attempt went as it did.
    void AttemptShow(const std::string& placement, std::string& result, Action rewardAction,
        Action notRewardedAction, Action notLoadedAction);

    // Started when an ad is shown; none before the first.
    std::optional<QM_Timer> lastShowTimer;
};

} // namespace vistrel
