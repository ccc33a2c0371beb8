#pragma once
// The one place game code asks for ads. For now no ad network is connected: every
// rewarded request answers "no ad available" at once. The request's shape is final, so
// callers are written against it, and tests replace the answer with a double.
//
//     ads.ShowRewardAd("gameplay_hint", [&] { Grant(); }, {}, [&] { ads.ShowNoAdScreen(); });

#include <functional>
#include <string>

namespace vistrel {

class UIStateBase;

class AdManager {
public:
    using Action = std::function<void()>;

    AdManager() = default;
    virtual ~AdManager() = default;
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

    // Set in the project configuration.
    UIStateBase* noAdScreen = nullptr;
    UIStateBase* noInternetScreen = nullptr;

    // Whether a rewarded ad is ready to show.
    virtual bool AdsLoaded() const { return false; }
    // Exactly one of the three actions runs: `rewardAction` after an ad watched to the
    // end, `notRewardedAction` after one closed early, `notLoadedAction` when none can
    // be shown. The request is remembered for a retry.
    virtual void ShowRewardAd(const std::string& placement, Action rewardAction,
        Action notRewardedAction, Action notLoadedAction);
    void ShowNoAdScreen();

    const std::string& LastPlacement() const { return _lastPlacement; }

protected:
    std::string _lastPlacement;
    Action _lastRewardAction;
    Action _lastNotRewardedAction;
    Action _lastNotLoadedAction;
};

} // namespace vistrel
