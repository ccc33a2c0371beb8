// The ad manager's interstitial and banner rules over the ads system: the cooldown in
// completed levels (restarted by every attempt that gets past it, seen or declined), the
// placement switches, and the banner that follows the player's no-ads flag at every
// screen change.

#include "game/ads/AdManager.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "framework/ads/AdsSystem.h"
#include "framework/analytics/Facade.h"
#include "framework/events/Conditions.h"
#include "framework/systems/BuiltInResources.h"
#include "framework/systems/InitializerEvents.h"
#include "framework/ui/UISystem.h"
#include "framework/variables/BoolVariable.h"
#include "framework/variables/Dispatcher.h"
#include "framework/variables/IntVariable.h"
#include "game/ads/BannerAdsDisplay.h"
#include "game/ads/InterstitialData.h"
#include "support/FrameStepper.h"
#include "support/ScriptedAdNetwork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vistrel;

namespace {

// The fixture puts an AdManager over a real AdsSystem and a scripted network. Tests set the
// counters and switches the manager reads, call its Show methods, then play the network's part
// through Fill and Tell. A show that gets as far as the network lands in network.shows; a skip or
// a decline leaves that list unchanged. The cooldown's state is read back from lastShown.
class AdManagerPlacementTest : public ::testing::Test {
protected:
    AdManagerPlacementTest()
    {
        QuillmereGameConfig_Ads config;
        config.interstitialUnits = {{false, "interstitial"}};
        config.bannerUnits = {{false, "banner"}};
        // The time-out test runs 11 to get past this limit of 10.
        config.defaultAdSystemConfig.show_timeout = 10;
        config.noAdsConditions = &noAdsConditions;
        system.SetConfig(config);
        system.Initialize();
        Facade::Instance().Notify(InitializerEvents::AllSystemsInitialized);
        ads.adsSystem = &system;
        ads.scheduler = &frames.scheduler;
        ads.interstitialData = &rules;
        ads.completedLevels = &completed;
        ads.lastShownAd = &lastShown;
        ads.noAds = &noAds;
    }
    // Facade is one shared instance, so state left on it would meet the next test. This body runs
    // before the members are destroyed, so the reset happens while the ads system still exists.
    ~AdManagerPlacementTest() override { Facade::ResetInstance(); }

    // The switches default to on, so a test about the cooldown names the number alone.
    void Rules(int32_t cooldown, bool start = true, bool end = true, bool giveUp = true)
    {
        rules.SetValue(InterstitialDataTemplate{cooldown, start, end, giveUp});
    }
    // The step after the fill gives the ads system a frame to take in the loaded ad before a test
    // asks for it.
    void FillInterstitial()
    {
        network.Fill("interstitial");
        frames.Step();
    }
    // The shown interstitial is dismissed.
    void CloseShown()
    {
        network.Tell().OnHidden("interstitial");
        frames.Step();
    }
    // How many interstitial attempts reached the ads system.
    size_t Attempts() const { return network.shows.size(); }

    // First because the context, the dispatcher and the manager's scheduler pointer all refer into
    // it.
    vistrel::testing::FrameStepper frames;
    BuiltInResources resources{"/nonexistent"};
    SystemContext context{frames.clock, frames.scheduler, resources, {}};
    Dispatcher dispatcher{frames.scheduler};
    vistrel::testing::ScriptedAdNetwork network;
    Conditions noAdsConditions;
    AdsSystem system{context, dispatcher, network, 1};
    InterstitialData rules{dispatcher, "rules", InterstitialDataTemplate{}};
    IntVariable completed{dispatcher, "completed", 0};
    IntVariable lastShown{dispatcher, "lastShown", 0};
    BoolVariable noAds{dispatcher, "noAds", false};
    // Declared last and therefore destroyed first: it holds raw pointers to members above, and
    // those must outlive it.
    AdManager ads;
};

} // namespace

TEST_F(AdManagerPlacementTest, ACooldownOfZeroOrLessAttemptsEveryEnabledPlacement)
{
    for (int32_t cooldown : {0, -5}) {
        SCOPED_TRACE(cooldown);
        // Both cooldowns run on the same fixture; without the clear the second pass would count 6
        // attempts instead of 3.
        network.shows.clear();
        Rules(cooldown);
        // Equal counters mean 7 - 7 = 0 levels since the last ad, the tightest case for a cooldown
        // of 0. Closing an ad sets lastShown to 7 again, so the distance stays 0 for all three
        // placements.
        completed.SetValue(7);
        lastShown.SetValue(7);
        for (auto show : {&AdManager::ShowStartInterstitial, &AdManager::ShowEndInterstitial,
                 &AdManager::ShowGiveUpInterstitial}) {
            FillInterstitial();
            (ads.*show)(0);
            CloseShown();
        }
        EXPECT_EQ(Attempts(), 3u);
    }
}

TEST_F(AdManagerPlacementTest, AttemptsWaitUntilTheCooldownsLevelsAreCompleted)
{
    // With the last ad at level 10, levels 11 and 12 give distances of 1 and 2, both below 3.
    // Level 13 gives exactly 3, which is enough: the bound is inclusive.
    Rules(3);
    lastShown.SetValue(10);
    FillInterstitial();
    for (int level : {11, 12}) {
        completed.SetValue(level);
        ads.ShowEndInterstitial(0);
        EXPECT_EQ(Attempts(), 0u) << "skipped at " << level;
        EXPECT_EQ(lastShown.Value(), 10) << "a skip leaves the cooldown as it was";
    }
    completed.SetValue(13);
    ads.ShowEndInterstitial(0);
    EXPECT_EQ(network.shows, std::vector<std::string>{"interstitial"});
    EXPECT_EQ(ads.LastInterstitialResult(), "AttemptShow: gameplay_end");
    EXPECT_EQ(lastShown.Value(), 10) << "the cooldown restarts when the ad closes";
    // Levels completed while the ad was up (an ad answered late) count from its close.
    completed.SetValue(14);
    CloseShown();
    EXPECT_EQ(lastShown.Value(), 14);
}

TEST_F(AdManagerPlacementTest, ADeclinedAttemptRestartsTheCooldownToo)
{
    // 5 - 0 = 5 levels pass the cooldown of 2, so the attempt goes to the ads system. The decline
    // comes back within the call, which is why lastShown is 5 with no frame step.
    Rules(2);
    completed.SetValue(5);
    ads.ShowEndInterstitial(0); // nothing loaded: the ads system declines at once
    EXPECT_EQ(Attempts(), 0u);
    EXPECT_EQ(lastShown.Value(), 5);
    // An ad is loaded now, so the cooldown alone explains the skip: 6 - 5 = 1, below 2.
    FillInterstitial();
    completed.SetValue(6);
    ads.ShowEndInterstitial(0);
    EXPECT_EQ(Attempts(), 0u) << "one level since the declined attempt";
}

TEST_F(AdManagerPlacementTest, APlacementSwitchedOffTouchesNothing)
{
    struct Case {
        const char* name;
        void (AdManager::*show)(float);
        InterstitialDataTemplate rules;
    };
    // Each row turns off just the switch of the method it calls and has a cooldown of 0, so
    // neither the cooldown nor another placement's switch can be what stops it.
    const Case cases[] = {
        {"start", &AdManager::ShowStartInterstitial, {0, false, true, true}},
        {"end", &AdManager::ShowEndInterstitial, {0, true, false, true}},
        {"give up", &AdManager::ShowGiveUpInterstitial, {0, true, true, false}},
    };
    FillInterstitial();
    // Kept apart from lastShown's 0: a cooldown restarted by mistake would read 4.
    completed.SetValue(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rules.SetValue(c.rules);
        (ads.*c.show)(0);
        EXPECT_EQ(Attempts(), 0u);
        EXPECT_EQ(lastShown.Value(), 0) << "the cooldown is not touched";
    }
}

TEST_F(AdManagerPlacementTest, EachPlacementAsksForItsOwnName)
{
    // A cooldown of 0 lets three attempts follow one another although no level is completed
    // between them.
    Rules(0);
    for (auto [show, placement] : {std::pair{&AdManager::ShowStartInterstitial, "gameplay_start"},
             std::pair{&AdManager::ShowEndInterstitial, "gameplay_end"},
             std::pair{&AdManager::ShowGiveUpInterstitial, "gameplay_give_up"}}) {
        FillInterstitial();
        (ads.*show)(1);
        EXPECT_EQ(ads.LastInterstitialResult(), std::string("AttemptShow: ") + placement);
        CloseShown();
    }
}

TEST_F(AdManagerPlacementTest, AnInterstitialThatNeverAppearsClosesOnceAndItsLateAnswerIsIgnored)
{
    Rules(1);
    FillInterstitial();
    completed.SetValue(1);
    ads.ShowEndInterstitial(0);
    ASSERT_EQ(Attempts(), 1u);
    // No OnDisplayed arrives before this, so the attempt is still unanswered when the limit of 10
    // passes.
    frames.Run(11); // the show's time-out
    EXPECT_EQ(lastShown.Value(), 1) << "the time-out closes the attempt";
    // Moving the counter makes a second close visible: it would set lastShown to 2.
    completed.SetValue(2);
    network.Tell().OnDisplayed("interstitial");
    CloseShown();
    EXPECT_EQ(lastShown.Value(), 1) << "the late close is not a second close";
}

TEST_F(AdManagerPlacementTest, WithoutItsCountersNoInterstitialIsAttempted)
{
    // Without this counter the distance cannot be worked out. The cooldown of 0 and the loaded ad
    // would otherwise let the attempt through, so the missing pointer itself has to stop it.
    ads.completedLevels = nullptr;
    Rules(0);
    FillInterstitial();
    ads.ShowEndInterstitial(0);
    EXPECT_EQ(Attempts(), 0u);
}

TEST_F(AdManagerPlacementTest, TheBannerFollowsTheNoAdsFlag)
{
    network.Fill("banner");
    frames.Step();
    ads.ShowBannerAds();
    EXPECT_TRUE(system.bannerAds.IsShowing());
    EXPECT_EQ(network.bannerCalls, std::vector<std::string>{"show banner"});

    noAds.SetValue(true);
    // The call that showed the banner now hides it, because the flag is read at the call. Callers
    // need no separate hide for players without ads.
    ads.ShowBannerAds();
    EXPECT_FALSE(system.bannerAds.IsShowing());
    EXPECT_EQ(network.bannerCalls, (std::vector<std::string>{"show banner", "hide banner"}));
    ads.ShowBannerAds();
    ads.HideBannerAds();
    EXPECT_EQ(network.bannerCalls.size(), 2u) << "nothing showing: nothing called";
}

TEST_F(AdManagerPlacementTest, NoAdsWithNoBannerShowingLeavesTheBannerRequestAlone)
{
    // Asked for, not loaded yet: it will show once it loads, unless someone hides it.
    system.bannerAds.shouldShow = true;
    noAds.SetValue(true);
    ads.ShowBannerAds();
    ads.HideBannerAds();
    // shouldShow is the request and IsShowing the result. Clearing the request here would cancel a
    // banner that has yet to load.
    EXPECT_TRUE(system.bannerAds.shouldShow);
    EXPECT_TRUE(network.bannerCalls.empty());
}

namespace {

// The banner rule as the screens apply it: a display on a scene node, over the screen
// system's changes.
class BannerAdsDisplayTest : public AdManagerPlacementTest {
protected:
    BannerAdsDisplayTest()
    {
        // Updates the scene inside each step, so components on its nodes run with the frames.
        frames.afterUpdate = [this] { scene.Update(); };
    }

    UISystem ui{context};
    UIState game{"Game", ui};
    UIState menu{"Menu", ui};
    Scene scene{frames.scheduler};
    Node& root = scene.CreateRoot("Screen");
};

} // namespace

TEST_F(BannerAdsDisplayTest, EveryScreenChangeAppliesTheRuleAndNoAdsHidesTheBannerAtTheNext)
{
    root.AddComponent<BannerAdsDisplay>(ui, ads);
    network.Fill("banner");
    frames.Step();
    EXPECT_FALSE(system.bannerAds.IsShowing()) << "not before a screen change";
    game.Activate();
    frames.Step();
    EXPECT_TRUE(system.bannerAds.IsShowing());

    noAds.SetValue(true);
    frames.Step();
    EXPECT_TRUE(system.bannerAds.IsShowing()) << "it goes at the next change, not at once";
    menu.Activate();
    frames.Step();
    EXPECT_FALSE(system.bannerAds.IsShowing());
    // Another change with the flag still set: the call list must stay at two, with neither a new
    // show nor a repeated hide.
    game.Activate();
    frames.Step();
    EXPECT_EQ(network.bannerCalls, (std::vector<std::string>{"show banner", "hide banner"}));
}

TEST_F(BannerAdsDisplayTest, ADisplayOnAnInactiveNodeLeavesTheBannerAlone)
{
    BannerAdsDisplay& display = root.AddComponent<BannerAdsDisplay>(ui, ads);
    network.Fill("banner");
    frames.Step();
    root.SetActive(false);
    game.Activate();
    frames.Step();
    EXPECT_FALSE(system.bannerAds.IsShowing());
    // The node is switched back on before the component is disabled, so the second half tests the
    // component's own switch and not the node's.
    root.SetActive(true);
    display.SetEnabled(false);
    menu.Activate();
    frames.Step();
    EXPECT_FALSE(system.bannerAds.IsShowing());
}
