#pragma once
// The one place game code asks for ads, with the game's own rules over the ads system:
// a rewarded ad is asked for only when online (else the no-internet screen shows), an
// ad closed without its reward always answers with the same no-reward popup, and the
// last rewarded request can be tried again. Interstitials at level start, end and give-up
// wait a cooldown counted in completed levels and follow the remote placement switches;
// the banner follows the player's no-ads flag.
//
//     ads.ShowRewardAd("gameplay_hint", [&] { Grant(); }, {}, [&] { ads.ShowNoAdScreen(); });
//     ads.ShowEndInterstitial(0);   // after a won level
//     ads.ShowBannerAds();          // after every screen change (BannerAdsDisplay)

#include "engine/core/Scheduler.h"

#include <functional>
#include <string>

namespace vistrel {

class AdsSystem;
class BoolVariable;
class InterstitialData;
class IntVariable;
class PopupEvent;
class UIStateBase;

class AdManager {
public:
    using Action = std::function<void()>;

    // A retry waits this long, so the screen that asked for it has closed.
    static constexpr double RetryDelay = 0.25;

    AdManager() = default;
    virtual ~AdManager() = default;
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

    // Set in the project configuration. Without an ads system no ad is ever available.
    AdsSystem* adsSystem = nullptr;
    UIStateBase* noAdScreen = nullptr;
    UIStateBase* noInternetScreen = nullptr;
    PopupEvent* genericPopup = nullptr;
    Scheduler* scheduler = nullptr;
    // Whether the device is online; unset: it is.
    std::function<bool()> hasInternet;
    // The interstitial rules; unset: the record's defaults.
    InterstitialData* interstitialData = nullptr;
    // Levels completed so far, and their count when the last interstitial attempt
    // closed (kept, so the cooldown outlasts a restart). Unset: no interstitial.
    IntVariable* completedLevels = nullptr;
    IntVariable* lastShownAd = nullptr;
    // Ads switched off for this player: no banner. Unset: ads are on.
    BoolVariable* noAds = nullptr;

    // Whether a rewarded ad is loaded.
    virtual bool AdsLoaded() const;
    // Offline: the no-internet screen, and none of the actions runs. Otherwise exactly
    // one of: `rewardAction` after an ad watched to the end; the no-reward popup after
    // one closed early (`notRewardedAction` is kept for a retry, never called);
    // `notLoadedAction` when none can be shown. The request is remembered for a retry.
    virtual void ShowRewardAd(const std::string& placement, Action rewardAction,
        Action notRewardedAction, Action notLoadedAction);
    // The last rewarded request again, RetryDelay seconds from now.
    void RetryLastAd();
    void ShowNoAdScreen();

    // The level placements, each only while its switch in the rules is on.
    void ShowStartInterstitial(float delay);
    void ShowEndInterstitial(float delay);
    void ShowGiveUpInterstitial(float delay);
    // An interstitial once `cooldown` levels have been completed since the last attempt.
    // Its close restarts the cooldown, whether an ad was seen or the ads system declined.
    void ShowInterstitialAd(const std::string& placement, float delay);
    const std::string& LastInterstitialResult() const { return _lastInterstitialResult; }

    // The banner while ads are on; with them off, a showing banner goes.
    void ShowBannerAds();
    void HideBannerAds();

    const std::string& LastPlacement() const { return _lastPlacement; }
    // What the last rewarded attempt came to, as the ads system put it.
    const std::string& LastResult() const { return _lastResult; }

protected:
    void ShowNoRewardPopup();

    std::string _lastPlacement;
    Action _lastRewardAction;
    Action _lastNotRewardedAction;
    Action _lastNotLoadedAction;
    std::string _lastResult;
    std::string _lastInterstitialResult;
    ScheduleHandle _retry;
};

} // namespace vistrel
