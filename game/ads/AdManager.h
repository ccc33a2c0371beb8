#pragma once
// The one place game code asks for ads, with the game's own rules over the ads system:
// a rewarded ad is asked for only when online (else the no-internet screen shows), an
// ad closed without its reward always answers with the same no-reward popup, and the
// last rewarded request can be tried again. Interstitial and banner placements slot in
// beside the rewarded path, on the same ads system.
//
//     ads.ShowRewardAd("gameplay_hint", [&] { Grant(); }, {}, [&] { ads.ShowNoAdScreen(); });

#include "engine/core/Scheduler.h"

#include <functional>
#include <string>

namespace vistrel {

class AdsSystem;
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
    ScheduleHandle _retry;
};

} // namespace vistrel
