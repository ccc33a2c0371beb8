/*
 * Runs the ads system between the game and an ad network: it starts the network, then the ad
 * units, and routes each network callback to the ad it concerns. Units start only after the
 * network has started and the all-systems-initialized event has arrived. Callbacks are posted to
 * the main thread through the dispatcher, where the ad is looked up by unit id, so ad state and
 * revenue totals change there. Deferred work holds a weak pointer to _alive and does nothing once
 * the system is gone. Settings are read on demand, and pauses are timed to offer an interstitial
 * on return.
 */
#include "framework/ads/AdsSystem.h"

#include "framework/ads/AdsAnalytics.h"
#include "framework/analytics/Facade.h"
#include "framework/events/Conditions.h"
#include "framework/systems/InitializerEvents.h"
#include "framework/variables/Dispatcher.h"
#include "framework/variables/IntVariable.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace vistrel {

AdsSystem::AdsSystem(SystemContext& context, Dispatcher& dispatcher, AdNetwork& network,
    std::optional<uint64_t> seed)
    : QuillmereSystemConfigurable("AdsSystem", "GameConfig_Ads", context)
    , _dispatcher(dispatcher)
    , _network(network)
    , _clock(context.clock)
    , _random(seed ? *seed : std::random_device{}())
{
    bannerAds.SetSystem(*this);
    interstitialAds.SetSystem(*this);
    rewardedAds.SetSystem(*this);
}

AdsSystem::~AdsSystem()
{
    *_alive = false;
    // The network is held by reference and can outlive this system, so it must not keep the
    // pointer. Work already queued is stopped by the _alive token, which expires with the members.
    _network.SetListener(nullptr);
}

void AdsSystem::Initialize()
{
    QuillmereSystem::Initialize();
    // Checked before the pause subscription and the network start, so a throw here leaves neither
    // behind.
    if (!Config().noAdsConditions)
        throw std::runtime_error("Assign the no ads conditions in GameConfig_Ads");
    if (Settings().ads_disabled) {
        adsDisabled = true;
        adsDisabledReason = "ADS_DISABLED_BY_CONFIG";
    }
    if (pauseEvent)
        _pauseChanged = pauseEvent->Subscribe([this](bool paused) { OnPause(paused); });
    // The listener goes in before Start, since a network may call back from inside Start.
    _network.SetListener(this);
    std::weak_ptr<bool> alive = _alive;
    // A network that starts at once calls back inside this call, on the main thread;
    // one that calls back later may do so from any thread.
    auto starting = std::make_shared<bool>(true);
    _network.Start([this, alive, starting] {
        if (*starting) {
            OnNetworkStarted();
            return;
        }
        _dispatcher.RunOnMain([this, alive] {
            if (!alive.expired())
                OnNetworkStarted();
        });
    });
    *starting = false;
}

void AdsSystem::OnNetworkStarted()
{
    // A repeated start callback must not subscribe or mark the system initialized twice.
    if (_networkStarted)
        return;
    _networkStarted = true;
    std::weak_ptr<bool> alive = _alive;
    Facade::Instance().AddSubscriber(
        InitializerEvents::AllSystemsInitialized,
        [this, alive] {
            if (!alive.expired())
                StartUnits();
        },
        this, /*singleUse*/ true, /*history*/ true);
    MarkInitialized();
}

void AdsSystem::Reset()
{
    QuillmereSystem::Reset();
    _networkStarted = false;
    _pauseChanged.Unsubscribe();
    _resumeAttempt.Cancel();
    pausedAt.reset();
}

// Measures an absence from pause to resume. An empty pausedAt means there is nothing to measure:
// the feature is off, an ad caused the pause, or the resume was already handled.
void AdsSystem::OnPause(bool paused)
{
    if (!Settings().appopen_enabled) {
        pausedAt.reset();
        return;
    }
    if (paused) {
        // Gone again before the first frame back: no ad for that return.
        _resumeAttempt.Cancel();
        // On a phone an ad's own screen pauses the app: that pause is the ad's, not the
        // player leaving, and coming back from it deserves no second ad.
        if (FullScreenAdShowing())
            pausedAt.reset();
        else
            pausedAt = _clock.RealTimeSinceStart();
        return;
    }
    if (!pausedAt)
        return;
    const double away = _clock.RealTimeSinceStart() - *pausedAt;
    pausedAt.reset();
    // Strictly longer: with a minimum of 30, an absence of exactly 30 seconds starts nothing and
    // 30.5 starts the attempt.
    if (away > Settings().appopen_min_pause)
        _resumeAttempt = Context().scheduler.Start(AttemptResumeInterstitial());
}

Task<void> AdsSystem::AttemptResumeInterstitial()
{
    // The first frame back draws the game as it was left before any ad covers it.
    co_await Context().scheduler.NextFrame();
    // Checked again because another ad may have opened during the frame waited.
    if (FullScreenAdShowing())
        co_return;
    std::string result;
    interstitialAds.AttemptShow(ResumePlacement, {}, result, false, ResumeWaitDuration);
}

// Banners are left out, as they don't take over the screen.
bool AdsSystem::FullScreenAdShowing() const
{
    auto anyShowing = [](const auto& ads) {
        return std::ranges::any_of(ads, [](const auto& ad) { return ad->showing; });
    };
    return anyShowing(rewardedAds.ads) || anyShowing(interstitialAds.ads);
}

void AdsSystem::StartUnits()
{
    // Reset does not clear this flag, so the handlers are started at most once per system.
    if (_unitsStarted)
        return;
    _unitsStarted = true;
    const QuillmereGameConfig_Ads& config = Config();
    AdsAnalytics::Initialized(int(config.bannerUnits.size()), int(config.interstitialUnits.size()),
        int(config.rewardedUnits.size()));
    // Switched off: the handlers get their ads but stay uninitialized, never load, and
    // decline with the reason.
    bannerAds.Start(*this, config.bannerUnits, !adsDisabled);
    interstitialAds.Start(*this, config.interstitialUnits, !adsDisabled);
    rewardedAds.Start(*this, config.rewardedUnits, !adsDisabled);
}

const QuillmereGameConfig_Ads& AdsSystem::Config()
{
    const QuillmereGameConfig_Ads* settings = config();
    return settings ? *settings : _noConfig;
}

// Picks the general settings or an attribution override. The attribution is stored only when an
// override matches it; until then every call asks again, so a late answer can change the settings
// between two calls.
const AdSystemConfig& AdsSystem::Settings()
{
    const QuillmereGameConfig_Ads& config = Config();
    // The attribution may come late (it is another service's answer); once it has picked
    // an override, that override stays for the run.
    if (!_attribution && installAttribution)
        if (std::optional<InstallAttribution> found = installAttribution();
            found && config.MatchingOverride(*found))
            _attribution = std::move(found);
    return config.GetConfig(_attribution ? &*_attribution : nullptr);
}

int AdsSystem::LastProgressLevel() const
{
    return lastProgressLevel ? lastProgressLevel->Value() : 0;
}

// An absent or empty condition set counts as not met, so it never switches ads off by itself.
bool AdsSystem::NoAdsConditionsMet()
{
    const Conditions* noAds = Config().noAdsConditions;
    return noAds && noAds->HasConditions() && noAds->ConditionsMet();
}

bool AdsSystem::HasDeviceGroupAction(const std::string& action) const
{
    if (!deviceGroupActions)
        return false;
    std::vector<std::string> actions = deviceGroupActions();
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

// The first cause that applies wins: no units, then the device group action, then
// adsDisabledReason. With units, no such action and ads switched off in the settings, the result
// is conditions_violated_NOT_INITIALIZED_ADS_DISABLED_BY_CONFIG.
std::string AdsSystem::NotInitializedReason(bool hasAds, const std::string& disableAction) const
{
    if (!hasAds)
        return "conditions_violated_NOT_INITIALIZED_NO_VALID_AD_UNITS";
    if (HasDeviceGroupAction(disableAction))
        return "conditions_violated_NOT_INITIALIZED_ADS_DISABLED_ANR_HANDLER";
    return "conditions_violated_NOT_INITIALIZED_" + adsDisabledReason;
}

// The result can equal low but not high; low must not exceed high.
double AdsSystem::RandomBetween(double low, double high)
{
    return std::uniform_real_distribution<double>(low, high)(_random);
}

std::string AdsSystem::NewGuid()
{
    // Two 64-bit draws fill the 32 digits: a high of 0x0123456789abcdef gives 01234567-89ab-cdef,
    // and low supplies the last two groups, its top 16 bits first.
    uint64_t high = _random(), low = _random();
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", uint32_t(high >> 32),
        uint32_t((high >> 16) & 0xffff), uint32_t(high & 0xffff), uint32_t(low >> 48),
        low & 0xffffffffffffULL);
}

// An id configured under several formats resolves to rewarded first, then interstitial, then
// banner.
QM_Ad* AdsSystem::Find(const std::string& unit) const
{
    if (QM_Ad* ad = rewardedAds.Find(unit))
        return ad;
    if (QM_Ad* ad = interstitialAds.Find(unit))
        return ad;
    return bannerAds.Find(unit);
}

void AdsSystem::OnMain(const std::string& unit, std::function<void(QM_Ad&)> action)
{
    std::weak_ptr<bool> alive = _alive;
    // The unit id and action are captured by value because the caller's references may be gone
    // when this runs. The ad is looked up only then, and an unknown id is ignored.
    _dispatcher.RunOnMain([this, alive, unit, action = std::move(action)] {
        if (alive.expired())
            return;
        if (QM_Ad* ad = Find(unit))
            action(*ad);
    });
}

void AdsSystem::OnLoaded(const std::string& unit, const AdLoadInfo& info)
{
    OnMain(unit, [this, info](QM_Ad& ad) {
        ad.OnLoaded(info);
        // The banner is applied after the ad has recorded the load, so it works from the new
        // state.
        if (ad.Format() == AdFormat::Banner)
            bannerAds.ApplyBanner();
    });
}

void AdsSystem::OnLoadFailed(const std::string& unit, const std::string& reason)
{
    OnMain(unit, [this, reason](QM_Ad& ad) {
        ad.OnLoadFailed(reason);
        if (ad.Format() == AdFormat::Banner)
            bannerAds.ApplyBanner();
    });
}

void AdsSystem::OnDisplayed(const std::string& unit)
{
    OnMain(unit, [](QM_Ad& ad) { ad.OnDisplayed(); });
}

void AdsSystem::OnDisplayFailed(const std::string& unit, const std::string& reason)
{
    OnMain(unit, [reason](QM_Ad& ad) { ad.OnDisplayFailed(reason); });
}

void AdsSystem::OnHidden(const std::string& unit)
{
    OnMain(unit, [](QM_Ad& ad) { ad.OnHidden(); });
}

void AdsSystem::OnClicked(const std::string& unit)
{
    OnMain(unit, [this](QM_Ad&) {
        if (adsClickedVariable)
            adsClickedVariable->SetValue(adsClickedVariable->Value() + 1);
    });
}

void AdsSystem::OnRevenuePaid(const std::string& unit, double revenue)
{
    // Revenue for a unit id that no handler knows is not counted.
    OnMain(unit, [this, revenue](QM_Ad& ad) {
        switch (ad.Format()) {
        case AdFormat::Banner:
            revenueBanner += revenue;
            break;
        case AdFormat::Interstitial:
            revenueInterstitial += revenue;
            break;
        case AdFormat::Rewarded:
            revenueRewarded += revenue;
            break;
        }
    });
}

void AdsSystem::OnRewardEarned(const std::string& unit)
{
    OnMain(unit, [](QM_Ad& ad) { ad.OnRewardEarned(); });
}

} // namespace vistrel
