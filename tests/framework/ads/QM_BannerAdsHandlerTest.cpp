// The banner handler over a network the test answers for: a banner asked for stays
// asked for until it is hidden, so it shows the frame its unit's load comes in, goes
// when the network loses its ad, and comes back with the next load, all without being
// asked again; ads switched off, a hide or a screen it does not fit withdraw the request.

#include "framework/ads/AdsSystem.h"
#include "framework/analytics/Facade.h"
#include "framework/events/Condition_NoAds.h"
#include "framework/events/Conditions.h"
#include "framework/systems/BuiltInResources.h"
#include "framework/systems/InitializerEvents.h"
#include "framework/variables/BoolVariable.h"
#include "framework/variables/Dispatcher.h"
#include "support/FrameStepper.h"
#include "support/ScriptedAdNetwork.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vistrel;

namespace {

// The ads system with one banner unit, started as after the start-up sequence, and what
// the handler told about the banner's visibility.
struct BannerRig {
    BannerRig()
    {
        QuillmereGameConfig_Ads config;
        config.bannerUnits = {{false, "banner"}};
        noAdsCondition._noAdsBought = &noAdsBought;
        noAdsConditions._conditions = {&noAdsCondition};
        config.noAdsConditions = &noAdsConditions;
        ads.SetConfig(config);
        ads.bannerAds.OnBannerVisibilityChanged
            = [this](bool visible) { visibility.push_back(visible); };
        ads.Initialize();
        Facade::Instance().Notify(InitializerEvents::AllSystemsInitialized);
    }
    ~BannerRig() { Facade::ResetInstance(); }

    // The network's answers reach the ads on the next frame, through the dispatcher.
    void Loads()
    {
        network.Fill("banner");
        frames.Step();
    }
    void FailsToLoad()
    {
        network.Tell().OnLoadFailed("banner", "no_fill");
        frames.Step();
    }
    // Frames pass until the unit's load routine asks the network again.
    void UntilTheNextLoadRequest()
    {
        size_t asked = network.loads.size();
        for (int frame = 0; frame < 60 * 60 && network.loads.size() == asked; ++frame)
            frames.Step();
        ASSERT_GT(network.loads.size(), asked) << "the unit never asked to load again";
    }

    vistrel::testing::FrameStepper frames;
    BuiltInResources resources{"/nonexistent"};
    SystemContext context{frames.clock, frames.scheduler, resources, {}};
    Dispatcher dispatcher{frames.scheduler};
    vistrel::testing::ScriptedAdNetwork network;
    BoolVariable noAdsBought{dispatcher, "noAds", false};
    Condition_NoAds noAdsCondition;
    Conditions noAdsConditions;
    AdsSystem ads{context, dispatcher, network, 1};
    std::vector<bool> visibility;
};

} // namespace

TEST(QM_BannerAdsHandlerTest, ARequestStandsUntilABannerCanAnswerItOrItIsWithdrawn)
{
    struct Case {
        const char* name;
        std::function<void(BannerRig&)> play;
        std::vector<std::string> bannerCalls;
        std::vector<bool> visibility;
    };
    const Case cases[] = {
        {"asked for before its unit loads: shows the frame the load comes in",
            [](BannerRig& rig) {
                rig.ads.bannerAds.Show();
                rig.frames.Step();
                EXPECT_FALSE(rig.ads.bannerAds.IsShowing());
                rig.Loads();
            },
            {"show banner"}, {true}},
        {"its first load fails: shows when the unit's next load comes in",
            [](BannerRig& rig) {
                rig.ads.bannerAds.Show();
                rig.FailsToLoad();
                EXPECT_FALSE(rig.ads.bannerAds.IsShowing());
                rig.UntilTheNextLoadRequest();
                rig.Loads();
            },
            {"show banner"}, {true}},
        {"shown, then the network's refresh fails: goes, and comes back with the next load",
            [](BannerRig& rig) {
                rig.Loads();
                rig.ads.bannerAds.Show();
                EXPECT_TRUE(rig.ads.bannerAds.IsShowing());
                rig.FailsToLoad();
                EXPECT_FALSE(rig.ads.bannerAds.IsShowing());
                EXPECT_EQ(rig.visibility, (std::vector<bool>{true, false}));
                rig.UntilTheNextLoadRequest();
                rig.Loads();
            },
            {"show banner", "hide banner", "show banner"}, {true, false, true}},
        {"ads switched off for the player before it loads: never shows",
            [](BannerRig& rig) {
                rig.ads.bannerAds.Show();
                rig.noAdsBought.SetValue(true);
                rig.Loads();
            },
            {}, {}},
        {"hidden before it loads: never shows",
            [](BannerRig& rig) {
                rig.ads.bannerAds.Show();
                rig.ads.bannerAds.Hide();
                rig.Loads();
            },
            {}, {}},
        {"asked again where it does not fit: the request is withdrawn",
            [](BannerRig& rig) {
                rig.ads.bannerAds.Show();
                rig.ads.bannerAds.Show(10, 1920);
                rig.Loads();
            },
            {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BannerRig rig;
        c.play(rig);
        EXPECT_EQ(rig.network.bannerCalls, c.bannerCalls);
        EXPECT_EQ(rig.visibility, c.visibility);
        EXPECT_EQ(rig.ads.bannerAds.IsShowing(), !c.visibility.empty() && c.visibility.back());
    }
}
