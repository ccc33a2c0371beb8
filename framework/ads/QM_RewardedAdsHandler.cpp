/*
 * Decides whether a rewarded ad can be shown now and reports the outcome in `result` and to
 * analytics. AttemptShow checks initialization, then the user's status, then looks for a loaded
 * unit, and the first obstacle settles the answer. A loaded unit takes over the actions and
 * answers later.
 */
#include "framework/ads/QM_RewardedAdsHandler.h"

#include "framework/ads/AdsAnalytics.h"
#include "framework/ads/AdsSystem.h"

namespace vistrel {

bool QM_RewardedAdsHandler::IsReady() const
{
    return initialized && _system && _system->Initialized() && IsLoaded();
}

void QM_RewardedAdsHandler::AttemptShow(const std::string& placement, std::string& result,
    Action rewardAction, Action notRewardedAction, Action notLoadedAction)
{
    result.clear();
    auto decline = [&](std::string reason) {
        result = std::move(reason);
        AdsAnalytics::ConditionsViolated(AdFormat::Rewarded, placement, result);
        if (notLoadedAction)
            notLoadedAction();
    };
    if (!initialized || !_system) {
        // Without a system there is nothing to ask for the reason, so a fixed text stands in.
        decline(_system ? _system->NotInitializedReason(!ads.empty(), "disable_rewarded")
                        : "conditions_violated_NOT_INITIALIZED_");
        return;
    }
    UserStatus status = _system->GetUserStatus();
    // Unknown passes just as Normal does.
    if (status == UserStatus::Restricted || status == UserStatus::Banned) {
        decline(std::string("conditions_violated_VERIDEX_") + UpperCaseName(status));
        return;
    }
    if (QM_RewardedAd* ad = HighestPriorityLoadedAd()) {
        AdsAnalytics::AdAttempt(*ad, placement, _system->LastProgressLevel(), "success",
            _system->SecondsSinceStart(), true);
        result = "Attempt show rewarded";
        // notLoadedAction becomes the unit's failed action.
        ad->Show(placement, std::move(rewardAction), std::move(notRewardedAction),
            std::move(notLoadedAction));
        lastShowTimer.emplace(_system->GetScheduler());
        lastShowTimer->Start();
        return;
    }
    if (QM_RewardedAd* ad = FirstRegularAd()) {
        // Earlier attempts outrank a load in progress: with loadAttempts 2 and loading true the
        // word is "no_fill".
        std::string word = ad->loadAttempts > 0 ? "no_fill" : ad->loading ? "loading" : "";
        result = "AttempShow " + word;
        AdsAnalytics::AdAttempt(*ad, placement, _system->LastProgressLevel(), word,
            _system->SecondsSinceStart(), false, false);
    } else {
        result = "No ad";
    }
    if (notLoadedAction)
        notLoadedAction();
}

} // namespace vistrel
