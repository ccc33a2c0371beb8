/*
 * Turns requests for rewarded, interstitial and banner ads into calls on the ads system, after
 * checks on connection, rules and flags. A rewarded request is first stored in members, which the
 * ads system call and a later retry both read. Interstitial requests pass a placement switch, then
 * a cooldown computed from two stored level counts. The collaborators are plain pointers, tested
 * for null before use, so a missing one turns its step into a no-op or a "No ad" result.
 */
#include "game/ads/AdManager.h"

#include "framework/ads/AdsSystem.h"
#include "framework/events/PopupEvent.h"
#include "framework/ui/UIStateBase.h"
#include "framework/variables/BoolVariable.h"
#include "framework/variables/IntVariable.h"
#include "game/ads/InterstitialData.h"

#include <cstdint>

namespace vistrel {

bool AdManager::AdsLoaded() const
{
    return adsSystem && adsSystem->rewardedAds.IsLoaded();
}

void AdManager::ShowRewardAd(const std::string& placement, Action rewardAction,
    Action notRewardedAction, Action notLoadedAction)
{
    _lastPlacement = placement;
    _lastRewardAction = std::move(rewardAction);
    _lastNotRewardedAction = std::move(notRewardedAction);
    _lastNotLoadedAction = std::move(notLoadedAction);
    // This check comes after the request is stored, so a request stopped here can still be
    // repeated by RetryLastAd.
    if (hasInternet && !hasInternet()) {
        if (noInternetScreen)
            noInternetScreen->Activate();
        return;
    }
    if (!adsSystem) {
        _lastResult = "No ad";
        if (_lastNotLoadedAction)
            _lastNotLoadedAction();
        return;
    }
    // Copies: the request stays remembered whatever the actions do.
    adsSystem->rewardedAds.AttemptShow(
        placement, _lastResult, _lastRewardAction, [this] { ShowNoRewardPopup(); },
        _lastNotLoadedAction);
}

void AdManager::ShowNoRewardPopup()
{
    if (genericPopup)
        genericPopup->Invoke("no_reward_title", "no_reward_desc",
            {GenericPopupButton("sys_generic_ok", {}, GenericButtonColor::Green)});
}

void AdManager::RetryLastAd()
{
    if (!scheduler)
        return;
    // The remembered request is read when the delay ends, not now.
    _retry = scheduler->After(RetryDelay, [this] {
        // The actions are copied into by-value parameters before ShowRewardAd moves them back into
        // these same members. The placement is passed by reference, so its assignment there is a
        // harmless self-assignment.
        ShowRewardAd(
            _lastPlacement, _lastRewardAction, _lastNotRewardedAction, _lastNotLoadedAction);
    });
}

void AdManager::ShowNoAdScreen()
{
    if (noAdScreen)
        noAdScreen->Activate();
}

namespace {

InterstitialDataTemplate Rules(const InterstitialData* data)
{
    if (data && data->Value())
        return *data->Value();
    return {};
}

} // namespace

void AdManager::ShowStartInterstitial(float delay)
{
    if (Rules(interstitialData).placeAtLevelStart)
        ShowInterstitialAd("gameplay_start", delay);
}

void AdManager::ShowEndInterstitial(float delay)
{
    if (Rules(interstitialData).placeAtLevelEnd)
        ShowInterstitialAd("gameplay_end", delay);
}

void AdManager::ShowGiveUpInterstitial(float delay)
{
    if (Rules(interstitialData).placeAtLevelGiveUp)
        ShowInterstitialAd("gameplay_give_up", delay);
}

void AdManager::ShowInterstitialAd(const std::string& placement, float delay)
{
    if (!completedLevels || !lastShownAd)
        return;
    // Wide arithmetic: stored counts at the ends of their range must not wrap.
    int64_t since = int64_t(completedLevels->Value()) - lastShownAd->Value();
    // With a cooldown of 3 and a last count of 8, 10 completed levels give 2 and stop here, while
    // 11 give 3 and go on.
    if (since < Rules(interstitialData).cooldown)
        return;
    // Reads the completed count when it runs, not when the ad is requested; both variables must
    // still be set then.
    auto restartCooldown = [this] { lastShownAd->SetValue(completedLevels->Value()); };
    if (!adsSystem) {
        _lastInterstitialResult = "No ad";
        restartCooldown();
        return;
    }
    adsSystem->interstitialAds.AttemptShow(
        placement, restartCooldown, _lastInterstitialResult, false, delay, {}, false);
}

void AdManager::ShowBannerAds()
{
    if (!adsSystem)
        return;
    QM_BannerAdsHandler& banner = adsSystem->bannerAds;
    if (!noAds || !noAds->Value())
        banner.Show();
    else if (banner.IsShowing())
        banner.Hide();
}

void AdManager::HideBannerAds()
{
    if (adsSystem && adsSystem->bannerAds.IsShowing())
        adsSystem->bannerAds.Hide();
}

} // namespace vistrel
