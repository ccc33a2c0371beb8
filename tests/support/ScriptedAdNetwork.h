#pragma once
// An ad network whose answers the test gives: it records what it is asked to show, holds
// the units the test filled, and hands the test its listener to answer through.

#include "framework/ads/AdNetwork.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vistrel::testing {

// A network whose loads and shows are answered by the test.
class ScriptedAdNetwork final : public AdNetwork {
public:
    bool startAtOnce = true;
    std::function<void()> started;
    std::set<std::string> ready;
    std::vector<std::string> shows;
    std::vector<std::string> loads;
    // "show <unit>" and "hide <unit>", as the banner was asked.
    std::vector<std::string> bannerCalls;

    void Start(std::function<void()> done) override
    {
        if (startAtOnce)
            done();
        else
            started = std::move(done);
    }
    void Load(const std::string& unit, AdFormat) override { loads.push_back(unit); }
    bool IsReady(const std::string& unit) const override { return ready.contains(unit); }
    void Show(const std::string& unit, AdFormat) override
    {
        shows.push_back(unit);
        ready.erase(unit);
    }
    void ShowBanner(const std::string& unit) override { bannerCalls.push_back("show " + unit); }
    void HideBanner(const std::string& unit) override { bannerCalls.push_back("hide " + unit); }
    float AdaptiveBannerHeight(float) const override { return 100; }

    AdNetworkListener& Tell() { return *Listener(); }
    void Fill(const std::string& unit, double revenue = 0.01)
    {
        ready.insert(unit);
        Tell().OnLoaded(unit, AdLoadInfo{"net", "creative", "waterfall", revenue});
    }
};

} // namespace vistrel::testing
