/*
 * Plays an ad network on timers and random numbers. Load schedules Finish, which decides the
 * outcome and puts a filled unit into _ready; Show takes it out again and, if the show succeeds,
 * fills _showing and has Tick run on each frame until Close. Settings are read at each step, so a
 * change made while a load waits still affects its outcome, though not its latency.
 */
#include "framework/ads/DemoAdNetwork.h"

namespace vistrel {

namespace {

constexpr const char* NetworkName = "VistrelDemo";
constexpr const char* WaterfallName = "demo_waterfall";

} // namespace

// A given seed makes the sequence of fill rolls repeatable.
DemoAdNetwork::DemoAdNetwork(Scheduler& scheduler, std::optional<uint64_t> seed)
    : _scheduler(scheduler)
    , _random(seed ? *seed : std::random_device{}())
{
}

DemoAdNetwork::~DemoAdNetwork() = default;

void DemoAdNetwork::Start(std::function<void()> started)
{
    // Nothing to sign in to: ready at once.
    if (started)
        started();
}

void DemoAdNetwork::Load(const std::string& unit, AdFormat format)
{
    double latency = settings.load_latency;
    _loads[unit] = _scheduler.After(
        latency, [this, unit, format] { Finish(unit, format); }, TimeKind::Real);
}

void DemoAdNetwork::Finish(const std::string& unit, AdFormat format)
{
    AdNetworkListener* listener = Listener();
    if (settings.failure == DemoAdFailure::NoInternet) {
        if (listener)
            listener->OnLoadFailed(unit, "no_internet");
        return;
    }
    // The top 53 bits scaled by 2^-53 give a roll from 0 up to but not including 1. So a fill of 1
    // always passes, a fill of 0 never does, and 0.3 passes about three loads in ten.
    double roll = double(_random() >> 11) * 0x1.0p-53;
    if (roll >= settings.fill) {
        if (listener)
            listener->OnLoadFailed(unit, "no_fill");
        return;
    }
    _ready.insert(unit);
    if (listener)
        listener->OnLoaded(unit,
            AdLoadInfo{NetworkName, std::string(FormatName(format)) + "-" + unit, WaterfallName,
                settings.revenue});
}

bool DemoAdNetwork::IsReady(const std::string& unit) const
{
    return _ready.contains(unit);
}

void DemoAdNetwork::Show(const std::string& unit, AdFormat format)
{
    AdNetworkListener* listener = Listener();
    // A shown ad is used up, whatever becomes of the show.
    if (!_ready.erase(unit))
        return;
    // The listener hears nothing, so only the caller's own time-out can end the attempt.
    if (settings.failure == DemoAdFailure::ShowNeverAnswers)
        return;
    if (settings.failure == DemoAdFailure::ShowFails || !canDisplay || _showing) {
        if (listener)
            listener->OnDisplayFailed(unit, _showing ? "another ad is showing" : "cannot display");
        return;
    }
    ShownAd ad;
    ad.unit = unit;
    ad.format = format;
    ad.length
        = format == AdFormat::Rewarded ? settings.rewarded_seconds : settings.interstitial_seconds;
    ad.secondsLeft = ad.length;
    ad.feature = _nextFeature;
    _nextFeature = (_nextFeature + 1) % FeatureCount;
    _showing = ad;
    _countdown = _scheduler.EveryFrame([this] { Tick(); });
    if (listener)
        listener->OnDisplayed(unit);
}

void DemoAdNetwork::Tick()
{
    if (!_showing)
        return;
    _showing->secondsLeft
        = std::max(0.0, _showing->secondsLeft - _scheduler.GetClock().RealFrameDelta());
    if (_showing->secondsLeft > 0 || _showing->rewardEarned)
        return;
    if (_showing->format == AdFormat::Rewarded) {
        // Set before the listener is told, so the reward is reported once although Tick keeps
        // running until Close.
        _showing->rewardEarned = true;
        if (AdNetworkListener* listener = Listener())
            listener->OnRewardEarned(_showing->unit);
    }
}

void DemoAdNetwork::Close()
{
    if (!_showing)
        return;
    // The name is copied and the show ended first, so a listener that shows another ad from
    // OnHidden finds the screen free and its new countdown is not cancelled.
    std::string unit = _showing->unit;
    _showing.reset();
    _countdown.Cancel();
    if (AdNetworkListener* listener = Listener()) {
        listener->OnRevenuePaid(unit, settings.revenue);
        listener->OnHidden(unit);
    }
}

void DemoAdNetwork::Click()
{
    if (_showing)
        if (AdNetworkListener* listener = Listener())
            listener->OnClicked(_showing->unit);
}

void DemoAdNetwork::ShowBanner(const std::string& unit)
{
    _bannerUnit = unit;
}

void DemoAdNetwork::HideBanner(const std::string& unit)
{
    // Hiding a unit that another banner has already replaced leaves the newer one up.
    if (_bannerUnit == unit)
        _bannerUnit.clear();
}

float DemoAdNetwork::AdaptiveBannerHeight(float screenWidth) const
{
    // With the default 150, a screen 1440 pixels wide gives 150 * 1440 / 1080 = 200.
    return settings.banner_height * screenWidth / 1080.0f;
}

} // namespace vistrel
