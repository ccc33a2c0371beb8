// The ad manager's rewarded path over the ads system: offline it shows the no-internet
// screen and answers nothing, a video closed early answers with the no-reward popup and
// never the caller's own action, and a retry repeats the last request a moment later.

#include "game/ads/AdManager.h"

#include "framework/ads/AdsSystem.h"
#include "framework/analytics/Facade.h"
#include "framework/events/Conditions.h"
#include "framework/events/PopupEvent.h"
#include "framework/systems/BuiltInResources.h"
#include "framework/systems/InitializerEvents.h"
#include "framework/ui/UISystem.h"
#include "framework/variables/Dispatcher.h"
#include "support/FrameStepper.h"
#include "support/ScriptedAdNetwork.h"

#include <gtest/gtest.h>

using namespace vistrel;

// Exercises an AdManager in two setups: bare, with none of its members assigned, and wired by a
// fixture to an AdsSystem over a scripted network. Each caller action and each popup appends a
// word to the shared list ran, so one vector comparison checks which answer came, how often and in
// what order. In the wired tests a request goes from Request through the manager to the network,
// and CloseShownAd then plays the network's side. Time passes only when the test steps frames.
TEST(AdManagerTest, WithoutAnAdsSystemARewardedRequestAnswersNoAdAndIsRemembered)
{
    AdManager ads;
    std::vector<std::string> ran;
    ads.ShowRewardAd(
        "gameplay_hint", [&] { ran.push_back("reward"); }, [&] { ran.push_back("closed"); },
        [&] { ran.push_back("none"); });
    EXPECT_EQ(ran, std::vector<std::string>{"none"});
    EXPECT_EQ(ads.LastPlacement(), "gameplay_hint");
    EXPECT_FALSE(ads.AdsLoaded());
    ads.ShowNoAdScreen(); // no screen configured: nothing to show, nothing breaks
}

namespace {

class AdManagerAdsTest : public ::testing::Test {
protected:
    AdManagerAdsTest()
    {
        QuillmereGameConfig_Ads config;
        config.rewardedUnits = {{false, "rewarded"}};
        config.noAdsConditions = &noAds;
        system.SetConfig(config);
        system.Initialize();
        Facade::Instance().Notify(InitializerEvents::AllSystemsInitialized);
        ads.adsSystem = &system;
        ads.scheduler = &frames.scheduler;
        ads.genericPopup = &popup;
        ads.noInternetScreen = &offlineScreen;
        ads.hasInternet = [this] { return online; };
        _popups = popup.Subscribe(
            [this](const std::string& title, const std::string&,
                const std::vector<GenericPopupButton>&) { ran.push_back("popup " + title); });
    }
    // The facade is a shared singleton, so it is reset for the next test. A destructor's body runs
    // before the members are destroyed, so system still exists at that moment.
    ~AdManagerAdsTest() override { Facade::ResetInstance(); }

    void Request()
    {
        ads.ShowRewardAd(
            "gameplay_out_of_time", [this] { ran.push_back("reward"); },
            [this] { ran.push_back("caller's no reward"); }, [this] { ran.push_back("no ad"); });
    }
    void CloseShownAd(bool earned)
    {
        // The reward is reported before the ad is hidden. An early close is the same sequence
        // without the reward, and that is the only difference the manager can judge by.
        if (earned)
            network.Tell().OnRewardEarned("rewarded");
        network.Tell().OnHidden("rewarded");
        frames.Step();
    }

    // Declaration order matters: the context, dispatcher and system are built from the members
    // above them. Destruction runs backwards, so _popups is released first, while popup and ran
    // still exist.
    vistrel::testing::FrameStepper frames;
    BuiltInResources resources{"/nonexistent"};
    SystemContext context{frames.clock, frames.scheduler, resources, {}};
    Dispatcher dispatcher{frames.scheduler};
    vistrel::testing::ScriptedAdNetwork network;
    Conditions noAds;
    AdsSystem system{context, dispatcher, network, 1};
    UISystem ui{context};
    UIStatePopup offlineScreen{"NoInternet", ui};
    PopupEvent popup;
    AdManager ads;
    bool online = true;
    std::vector<std::string> ran;

private:
    Subscription _popups;
};

} // namespace

TEST_F(AdManagerAdsTest, EachOutcomeAnswersOnceAndAnEarlyCloseWithTheNoRewardPopup)
{
    struct Case {
        const char* name;
        bool filled;
        bool earned;
        const char* expected;
    };
    for (const Case& c : {Case{"watched", true, true, "reward"},
             Case{"closed early", true, false, "popup no_reward_title"},
             Case{"no ad", false, false, "no ad"}}) {
        SCOPED_TRACE(c.name);
        ran.clear();
        // The cases share one fixture. The unfilled case comes last and expects "no ad", so it
        // also relies on the earlier shows having used up their fills.
        if (c.filled) {
            network.Fill("rewarded");
            frames.Step();
        }
        Request();
        if (c.filled)
            CloseShownAd(c.earned);
        // Two more seconds give a late second answer time to land in ran, where it would fail the
        // comparison.
        frames.Run(2);
        EXPECT_EQ(ran, std::vector<std::string>{c.expected});
    }
}

TEST_F(AdManagerAdsTest, OfflineTheNoInternetScreenShowsAndARetryOnceOnlineShowsTheAd)
{
    online = false;
    network.Fill("rewarded");
    frames.Step();
    Request();
    EXPECT_TRUE(ran.empty()) << "none of the caller's actions";
    EXPECT_TRUE(network.shows.empty());
    EXPECT_EQ(ui.CurrentState(), &offlineScreen);

    online = true;
    ads.RetryLastAd();
    // Together the two runs place the retry's delay above 0.2 and within 0.3 seconds.
    frames.Run(0.2);
    EXPECT_TRUE(network.shows.empty()) << "not before the retry's delay";
    frames.Run(0.1);
    EXPECT_EQ(network.shows, std::vector<std::string>{"rewarded"});
    EXPECT_EQ(ads.LastPlacement(), "gameplay_out_of_time");
    CloseShownAd(true);
    // RetryLastAd takes no arguments, so this reward shows that the manager kept the refused
    // request's actions as well as its placement.
    EXPECT_EQ(ran, std::vector<std::string>{"reward"}) << "the same request's reward";
}
