/*
 * Decides whether an interstitial may show at a placement and starts it. AttemptShow first checks
 * the handler, the user's status and the no-ads conditions, then the rules a forced or high-CPM ad
 * may skip, and only then needs a loaded ad. Each early exit writes its reason to `result` and
 * runs onClose; otherwise onClose travels with the ad. Show restarts lastShowTimer, which
 * ShouldShowAd reads on the next attempt.
 */
#include "framework/ads/QM_InterstitialAdsHandler.h"

#include "framework/ads/AdsAnalytics.h"
#include "framework/ads/AdsSystem.h"
#include "framework/events/Conditions.h"
#include "framework/variables/IntVariable.h"

namespace vistrel {

std::string QM_InterstitialAdsHandler::ShouldShowAd() const
{
    if (!_system)
        return "SYSTEM_NULL";
    AdsSystem& system = *_system;
    // Before the first show there is no timer, so nothing is held back. With min_time_between_ads
    // at 30, an attempt 20 seconds after the last show is stopped.
    if (lastShowTimer && lastShowTimer->TimePassed() < system.Settings().min_time_between_ads)
        return "RECENTLY_WATCHED";
    return {};
}

void QM_InterstitialAdsHandler::AttemptShow(const std::string& placement, Action onClose,
    std::string& result, bool sendCanvasEvents, float waitDuration, Action onAdWillBeShown,
    bool forceAd)
{
    result = "default";
    // For attempts stopped before a unit matters: the report names the format and placement, not
    // an ad.
    auto decline = [&](std::string reason) {
        result = std::move(reason);
        AdsAnalytics::ConditionsViolated(AdFormat::Interstitial, placement, result);
        if (onClose)
            onClose();
    };
    // Declined by a rule the attempt is reported for, against the first regular unit.
    auto refuse = [&](std::string reason) {
        result = std::move(reason);
        if (QM_InterstitialAd* ad = FirstRegularAd())
            AdsAnalytics::AdAttempt(*ad, placement, _system->LastProgressLevel(), result,
                _system->SecondsSinceStart(), false, false);
        if (onClose)
            onClose();
    };
    if (!initialized || !_system) {
        decline(_system ? _system->NotInitializedReason(!ads.empty(), "disable_interstitial")
                        : "conditions_violated_NOT_INITIALIZED_");
        return;
    }
    AdsSystem& system = *_system;
    UserStatus status = system.GetUserStatus();
    if (status == UserStatus::Restricted || status == UserStatus::Banned) {
        decline(std::string("conditions_violated_VERIDEX_") + UpperCaseName(status));
        return;
    }
    if (system.NoAdsConditionsMet()) {
        decline("conditions_violated_NO_ADS");
        return;
    }
    const AdSystemConfig& settings = system.Settings();
    QM_InterstitialAd* chosen = HighestPriorityLoadedAd();
    bool bypass = false;
    // A high-CPM ad may skip the rules below a limited number of times, once the player has
    // reached ad_high_cpm_start. With ad_high_cpm_force_impressions at 3, stored counts 0, 1 and 2
    // pass and 3 does not.
    if (chosen && chosen->adUnit.is_high_cpm
        && system.LastProgressLevel() >= settings.ad_high_cpm_start
        && system.adHighCpmImpressionsShown
        && system.adHighCpmImpressionsShown->Value() < settings.ad_high_cpm_force_impressions) {
        // Counted when the bypass is granted, before the ad is on screen.
        system.adHighCpmImpressionsShown->SetValue(system.adHighCpmImpressionsShown->Value() + 1);
        bypass = true;
    }
    // Forcing skips only the start level, the extra conditions and the spacing; the user status
    // and no-ads checks above still hold.
    if (!bypass && !forceAd) {
        if (settings.interstitial_start > system.Config().CurrentLevel()) {
            decline("conditions_violated_INTERSTITIAL_START");
            return;
        }
        // Our conditions carry no names, so the reason names none.
        if (const Conditions* conditions = system.Config().interstitialConditions;
            conditions && conditions->ConditionsViolated()) {
            refuse("conditions_violated_ADDITIONAL_INTERSTITIAL_CONDITION");
            return;
        }
        if (std::string rule = ShouldShowAd(); !rule.empty()) {
            refuse("conditions_violated_" + rule);
            return;
        }
    }
    if (chosen) {
        result = "AttemptShow: " + placement;
        AdsAnalytics::AdAttempt(*chosen, placement, system.LastProgressLevel(), "success",
            system.SecondsSinceStart(), false);
        if (sendCanvasEvents) {
            if (onAdWillBeShown)
                onAdWillBeShown();
            // An ad that stops being loaded meanwhile is not shown, and nothing closes.
            _waitBeforeShow = system.GetScheduler().After(
                waitDuration, [this, chosen, placement, onClose = std::move(onClose)]() mutable {
                    Show(*chosen, placement, std::move(onClose));
                });
        } else {
            Show(*chosen, placement, std::move(onClose));
        }
        return;
    }
    result = "AttemptShow: " + placement;
    if (QM_InterstitialAd* ad = FirstRegularAd()) {
        // A past failure outranks a load under way: a unit that failed once and is loading again
        // reports no_fill, one on its first load reports loading.
        std::string word = ad->loadAttempts > 0 ? "no_fill" : ad->loading ? "loading" : "";
        result += " " + word;
        AdsAnalytics::AdAttempt(*ad, placement, system.LastProgressLevel(), word,
            system.SecondsSinceStart(), false, false);
    }
    if (onClose)
        onClose();
}

// Needs _system to be set, which AttemptShow has checked before either call. The spacing between
// ads counts from this request, not from the moment the ad closes.
void QM_InterstitialAdsHandler::Show(
    QM_InterstitialAd& ad, const std::string& placement, Action onClose)
{
    ad.Show(placement, std::move(onClose));
    lastShowTimer.emplace(_system->GetScheduler());
    lastShowTimer->Start();
}

} // namespace vistrel
