#include "game/ads/AdManager.h"

#include "framework/ads/AdsSystem.h"
#include "framework/events/PopupEvent.h"
#include "framework/ui/UIStateBase.h"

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
        ShowRewardAd(
            _lastPlacement, _lastRewardAction, _lastNotRewardedAction, _lastNotLoadedAction);
    });
}

void AdManager::ShowNoAdScreen()
{
    if (noAdScreen)
        noAdScreen->Activate();
}

} // namespace vistrel
