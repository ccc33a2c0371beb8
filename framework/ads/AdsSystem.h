#pragma once
// The ads system: owns the ad network behind its adapter, one handler per format, the
// units' background loading and the rules for whether an ad may be shown, and reports
// every attempt to analytics. Game code only calls the handlers; the system itself
// attempts an interstitial when the app comes back from a long enough pause (the
// settings' appopen_enabled and appopen_min_pause). Every answer of the network reaches
// the handlers on the main thread, through the dispatcher, whichever thread the network
// called from.
//
//     AdsSystem ads(context, dispatcher, network);
//     ads.FetchConfig(); ads.configObject->noAdsConditions = &noAds;   // project configuration
//     ads.pauseEvent = &lifecycle.onPause;
//     // started by the start-up sequence; units load once all systems are up
//     ads.rewardedAds.AttemptShow("gameplay_hint", result, grant, {}, noAd);

#include "engine/core/CallbackList.h"
#include "engine/core/Task.h"
#include "engine/core/Vector2.h"
#include "framework/ads/AdNetwork.h"
#include "framework/ads/InstallAttribution.h"
#include "framework/ads/QM_BannerAdsHandler.h"
#include "framework/ads/QM_InterstitialAdsHandler.h"
#include "framework/ads/QM_RewardedAdsHandler.h"
#include "framework/ads/QuillmereGameConfig_Ads.h"
#include "framework/ads/UserStatus.h"
#include "framework/systems/QuillmereSystemConfigurable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vistrel {

class Dispatcher;
class IntVariable;

class AdsSystem final : public QuillmereSystemConfigurable<QuillmereGameConfig_Ads>,
                        private AdNetworkListener {
public:
    // `seed` makes the load waits and load ids repeat (a seeded run); none: random.
    AdsSystem(SystemContext& context, Dispatcher& dispatcher, AdNetwork& network,
        std::optional<uint64_t> seed = std::nullopt);
    ~AdsSystem() override;

    void Initialize() override;
    void Reset() override;

    QM_BannerAdsHandler bannerAds;
    QM_InterstitialAdsHandler interstitialAds;
    QM_RewardedAdsHandler rewardedAds;

    // Set in the project configuration (each may be left unset).
    IntVariable* adHighCpmImpressionsShown = nullptr;
    IntVariable* lastProgressLevel = nullptr;
    IntVariable* adsClickedVariable = nullptr;
    bool adsDisabled = false;
    std::string adsDisabledReason;
    // Raised with true when the app pauses and false when it resumes; listened to from
    // Initialize on.
    CallbackList<bool>* pauseEvent = nullptr;
    // Real time since start at the last pause while resume interstitials are on. Real
    // time, not game time: game time stands while the app is away.
    std::optional<double> pausedAt;

    static constexpr const char* ResumePlacement = "app_resume";
    static constexpr float ResumeWaitDuration = 0.5f;
    // Ad revenue paid so far this run, per format.
    double revenueBanner = 0, revenueInterstitial = 0, revenueRewarded = 0;

    // What other services answer through the command facade; unset: online, unknown
    // status, no device-group actions (ads unrestricted).
    std::function<bool()> hasInternet;
    std::function<UserStatus()> userStatus;
    std::function<std::vector<std::string>()> deviceGroupActions;
    // Unset, or none: no attribution, so no settings override applies.
    std::function<std::optional<InstallAttribution>()> installAttribution;
    // The screen's size in pixels, for the banner's height; unset: 1080 x 1920.
    std::function<Vector2()> screenSize;

    // For the handlers and ads.
    AdNetwork& Network() { return _network; }
    Scheduler& GetScheduler() { return Context().scheduler; }
    double SecondsSinceStart() const { return _clock.RealTimeSinceStart(); }
    bool HasInternet() const { return !hasInternet || hasInternet(); }
    UserStatus GetUserStatus() const { return userStatus ? userStatus() : UserStatus::Unknown; }
    bool HasDeviceGroupAction(const std::string& action) const;
    // The settings in force (GetConfig of the settings file, for the install's
    // attribution once one matches an override, then kept); defaults without a file.
    const AdSystemConfig& Settings();
    const QuillmereGameConfig_Ads& Config();
    int LastProgressLevel() const;
    Vector2 ScreenSize() const { return screenSize ? screenSize() : Vector2{1080, 1920}; }
    bool NoAdsConditionsMet();
    double RandomBetween(double low, double high);
    std::string NewGuid();
    // Why an uninitialized handler declines: "conditions_violated_NOT_INITIALIZED_...".
    std::string NotInitializedReason(bool hasAds, const std::string& disableAction) const;
    // The units have been started (the network is up and every system is ready).
    bool UnitsStarted() const { return _unitsStarted; }

private:
    void OnNetworkStarted();
    void OnPause(bool paused);
    Task<void> AttemptResumeInterstitial();
    // A rewarded ad or an interstitial is on screen.
    bool FullScreenAdShowing() const;
    void StartUnits();
    QM_Ad* Find(const std::string& unit) const;
    // Runs `action` for the unit's ad on the main thread, if the unit is known by then.
    void OnMain(const std::string& unit, std::function<void(QM_Ad&)> action);

    void OnLoaded(const std::string& unit, const AdLoadInfo& info) override;
    void OnLoadFailed(const std::string& unit, const std::string& reason) override;
    void OnDisplayed(const std::string& unit) override;
    void OnDisplayFailed(const std::string& unit, const std::string& reason) override;
    void OnHidden(const std::string& unit) override;
    void OnClicked(const std::string& unit) override;
    void OnRevenuePaid(const std::string& unit, double revenue) override;
    void OnRewardEarned(const std::string& unit) override;

    Dispatcher& _dispatcher;
    AdNetwork& _network;
    const Clock& _clock;
    std::mt19937_64 _random;
    QuillmereGameConfig_Ads _noConfig;
    bool _unitsStarted = false;
    bool _networkStarted = false;
    // The attribution that matched an override: from then on that override applies.
    std::optional<InstallAttribution> _attribution;
    Subscription _pauseChanged;
    ScheduleHandle _resumeAttempt;
    // Answers queued for the main thread are dropped once the system is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace vistrel
