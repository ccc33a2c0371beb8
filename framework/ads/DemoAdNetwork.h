#pragma once
// The desktop's ad network: a real network behind the adapter, with its own ads. A load
// answers after the configured latency, filled by chance; a shown ad runs for its
// length (a rewarded one earns its reward when the countdown ends) until the player
// closes it through whatever draws it. It draws nothing itself: the program's ad screen
// reads Showing() every frame and calls Close. Main thread; answers go to the listener.
//
//     DemoAdNetwork network(scheduler, seed);
//     network.settings = *DemoAdSettings::WithMode(fileSettings, "fill");
//     // the ad screen: if (auto* ad = network.Showing()) draw(ad->secondsLeft) ...
//     network.Close();

#include "engine/core/Scheduler.h"
#include "framework/ads/AdNetwork.h"
#include "framework/ads/DemoAdSettings.h"

#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>

namespace vistrel {

class DemoAdNetwork final : public AdNetwork {
public:
    // How many different feature cards the ads cycle through.
    static constexpr int FeatureCount = 4;

    struct ShownAd {
        std::string unit;
        AdFormat format = AdFormat::Rewarded;
        double length = 0;
        double secondsLeft = 0;
        // Which of the game's features the card is about, 0 to FeatureCount - 1.
        int feature = 0;
        // Rewarded: the countdown has ended and closing now pays.
        bool rewardEarned = false;
    };

    DemoAdNetwork(Scheduler& scheduler, std::optional<uint64_t> seed = std::nullopt);
    ~DemoAdNetwork() override;

    DemoAdSettings settings;
    // Whether ads can be drawn; without a display a show fails at once.
    bool canDisplay = true;

    // The connection as this network sees it.
    bool Reachable() const { return settings.failure != DemoAdFailure::NoInternet; }
    // The full-screen ad on screen now; null when none.
    const ShownAd* Showing() const { return _showing ? &*_showing : nullptr; }
    bool BannerShowing() const { return !_bannerUnit.empty(); }
    // The player closes the ad on screen (early, or once its close control shows).
    void Close();
    // A click on the ad.
    void Click();

    void Start(std::function<void()> started) override;
    void Load(const std::string& unit, AdFormat format) override;
    bool IsReady(const std::string& unit) const override;
    void Show(const std::string& unit, AdFormat format) override;
    void ShowBanner(const std::string& unit) override;
    void HideBanner(const std::string& unit) override;
    float AdaptiveBannerHeight(float screenWidth) const override;

private:
    void Finish(const std::string& unit, AdFormat format);
    void Tick();

    Scheduler& _scheduler;
    std::mt19937_64 _random;
    std::map<std::string, ScheduleHandle> _loads;
    std::set<std::string> _ready;
    std::optional<ShownAd> _showing;
    std::string _bannerUnit;
    int _nextFeature = 0;
    ScheduleHandle _countdown;
};

} // namespace vistrel
