#pragma once
// Where an ad network plugs in: a phone's mediation SDK or the desktop's demo network.
// The ads system asks it to load, show and hide units by id and hears back through the
// listener; it never decides whether an ad may be shown (that is the ads system's job).
// The network may call the listener from any thread: the ads system hands every call
// to the main thread before it acts on it.
//
//     network.Start([this] { OnNetworkStarted(); });
//     network.Load(unit);                 // later: listener.OnLoaded(unit, info)
//     if (network.IsReady(unit)) network.Show(unit, AdFormat::Rewarded);

#include <functional>
#include <string>

namespace vistrel {

enum class AdFormat { Banner, Interstitial, Rewarded };

// "banner", "interstitial", "rewarded": the format's name in analytics.
const char* FormatName(AdFormat format);

// What the network says about the ad it has just loaded.
struct AdLoadInfo {
    std::string networkName;
    std::string creativeId;
    std::string waterfallName;
    double revenue = 0;
};

class AdNetworkListener {
public:
    virtual ~AdNetworkListener() = default;
    virtual void OnLoaded(const std::string& unit, const AdLoadInfo& info) = 0;
    virtual void OnLoadFailed(const std::string& unit, const std::string& reason) = 0;
    virtual void OnDisplayed(const std::string& unit) = 0;
    // The ad could not be put on screen; nothing was shown and nothing will close.
    virtual void OnDisplayFailed(const std::string& unit, const std::string& reason) = 0;
    virtual void OnHidden(const std::string& unit) = 0;
    virtual void OnClicked(const std::string& unit) = 0;
    virtual void OnRevenuePaid(const std::string& unit, double revenue) = 0;
    virtual void OnRewardEarned(const std::string& unit) = 0;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    // Set once by the ads system before Start.
    void SetListener(AdNetworkListener* listener) { _listener = listener; }

    // Starts the service; `started` runs once it can take load requests.
    virtual void Start(std::function<void()> started) = 0;
    virtual void Load(const std::string& unit, AdFormat format) = 0;
    // The unit holds an ad that can be shown now.
    virtual bool IsReady(const std::string& unit) const = 0;
    virtual void Show(const std::string& unit, AdFormat format) = 0;
    // Banners stay loaded while they are shown and hidden.
    virtual void ShowBanner(const std::string& unit) = 0;
    virtual void HideBanner(const std::string& unit) = 0;
    // The height in screen pixels of a banner across a screen `screenWidth` pixels wide.
    virtual float AdaptiveBannerHeight(float screenWidth) const = 0;

protected:
    AdNetworkListener* Listener() const { return _listener; }

private:
    AdNetworkListener* _listener = nullptr;
};

} // namespace vistrel
