// The ads system over a network the test answers for: one callback per attempt, the
// declined attempt answered at once, answers only on the main thread through the
// dispatcher, late answers ignored, a show that never appears timing out into "no ad
// available", the interstitial after a long pause, and the settings in force for the
// player. Time is the manual clock's.

#include "framework/ads/AdsSystem.h"
#include "engine/io/HttpClient.h"
#include "engine/io/KeyValueStoreMemory.h"
#include "engine/io/TempFolder.h"
#include "framework/ads/AdSystemConfigConfigurable.h"
#include "framework/analytics/Facade.h"
#include "framework/events/Conditions.h"
#include "framework/events/ValueEvents.h"
#include "framework/remoteconfig/ConfigurableContext.h"
#include "framework/remoteconfig/RemoteConfigService.h"
#include "framework/systems/BuiltInResources.h"
#include "framework/systems/InitializerEvents.h"
#include "framework/variables/BoolVariable.h"
#include "framework/variables/Dispatcher.h"
#include "framework/variables/IntVariable.h"
#include "support/FrameStepper.h"
#include "support/ScriptedAdNetwork.h"

#include "../inventory/AnalyticsRecorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace vistrel;

namespace {

// Tests play the ad network through network.Tell(), and stepping the frames lets the ads hear what
// it said and lets time-outs run. An ad counts as loaded after network.Fill and a frame.
class AdsSystemTest : public ::testing::Test {
protected:
    AdsSystemTest()
    {
        QuillmereGameConfig_Ads config;
        // Two rewarded units, so that a choice between them can be tested. The tests count on the
        // 10 second show time-out and on interstitials starting at level 5.
        config.rewardedUnits = {{false, "rewarded-a"}, {false, "rewarded-b"}};
        config.interstitialUnits = {{false, "interstitial"}};
        config.defaultAdSystemConfig.show_timeout = 10;
        config.defaultAdSystemConfig.interstitial_start = 5;
        config.noAdsConditions = &noAds;
        ads.SetConfig(config);
    }
    // The facade is shared by the whole process, so it is reset here, before the members are
    // destroyed, to keep the next test's start-up notification from reaching this test's ads.
    ~AdsSystemTest() override { Facade::ResetInstance(); }

    // The system started and its units up, as after the start-up sequence.
    void StartUnits()
    {
        // Initialize has to come first and isn't enough alone: the units start on the
        // notification, and an attempt before it is declined as not initialised.
        ads.Initialize();
        Facade::Instance().Notify(InitializerEvents::AllSystemsInitialized);
    }
    // Runs the dispatcher's queue: the network's answers reach the ads here.
    void Frame() { frames.Step(); }

    // What the attempt's actions did, in order.
    std::vector<std::string> ran;
    QM_RewardedAdsHandler::Action Note(const char* what)
    {
        return [this, what] { ran.push_back(what); };
    }
    // Returns the text AttemptShow wrote into result during the call; the three notes go into ran
    // whenever their action runs, which may be frames later.
    std::string AttemptRewarded()
    {
        std::string result;
        ads.rewardedAds.AttemptShow(
            "gameplay_out_of_time", result, Note("reward"), Note("no reward"), Note("no ad"));
        return result;
    }

    vistrel::testing::FrameStepper frames;
    BuiltInResources resources{"/nonexistent"};
    SystemContext context{frames.clock, frames.scheduler, resources, {}};
    Dispatcher dispatcher{frames.scheduler};
    vistrel::testing::ScriptedAdNetwork network;
    Conditions noAds;
    // Last, so that it is destroyed first, while the context, dispatcher, network and conditions
    // it was given still exist.
    AdsSystem ads{context, dispatcher, network, 1};
};

// A remote configuration service for ad settings records, fetched from documents the
// test gives.
struct RemoteSettings {
    explicit RemoteSettings(Dispatcher& dispatcher)
        : configurables{dispatcher, service, fetched}
    {
    }
    void Fetch(const std::string& document)
    {
        // The stream is a temporary, closed at the end of this statement, so the document is fully
        // written before the service reads it.
        std::ofstream(folder.Path() / "remote.json") << document;
        service.FetchFile(folder.Path() / "remote.json");
        service.Activate();
        // Last, because the configurables were given this event: whoever listens must find the new
        // values already active.
        fetched.Invoke(true);
    }
    TempFolder folder;
    HttpClient http;
    KeyValueStoreMemory store;
    RemoteConfigService service{http, store};
    BoolEvent fetched;
    ConfigurableContext configurables;
};

// The start level serves as a marker: each settings source gets its own number, so reading
// interstitial_start tells which source is in force.
AdSystemConfig WithInterstitialStart(int start)
{
    AdSystemConfig config;
    config.interstitial_start = start;
    return config;
}

} // namespace

TEST_F(AdsSystemTest, WithNoAdLoadedTheAttemptIsAnsweredNoAdBeforeItReturns)
{
    StartUnits();
    std::string result = AttemptRewarded();
    EXPECT_EQ(ran, std::vector<std::string>{"no ad"});
    EXPECT_EQ(result, "AttempShow loading");
    EXPECT_TRUE(network.shows.empty());
    // Thirty seconds, well past the 10 second show time-out: the declined attempt must not have
    // left a timer that answers a second time.
    frames.Run(30);
    EXPECT_EQ(ran, std::vector<std::string>{"no ad"}) << "and nothing after";
}

TEST_F(AdsSystemTest, AnAttemptBeforeTheUnitsStartIsDeclinedAtOnce)
{
    ads.Initialize();
    std::string result = AttemptRewarded();
    EXPECT_EQ(ran, std::vector<std::string>{"no ad"});
    EXPECT_EQ(result, "conditions_violated_NOT_INITIALIZED_NO_VALID_AD_UNITS");
}

TEST_F(AdsSystemTest, AdsSwitchedOffByTheSettingsDeclineEveryFormatWithThatReason)
{
    QuillmereGameConfig_Ads config = *ads.configObject;
    // Without a banner unit the banner would stay away anyway, and its silence would prove nothing
    // about ads_disabled.
    config.bannerUnits = {{false, "banner"}};
    config.defaultAdSystemConfig.ads_disabled = true;
    ads.SetConfig(config);
    StartUnits();
    network.Fill("rewarded-a");
    Frame();
    const std::string reason = "conditions_violated_NOT_INITIALIZED_ADS_DISABLED_BY_CONFIG";
    EXPECT_EQ(AttemptRewarded(), reason);
    EXPECT_EQ(ran, std::vector<std::string>{"no ad"});
    int closed = 0;
    std::string result;
    ads.interstitialAds.AttemptShow(
        "gameplay_end", [&] { ++closed; }, result);
    EXPECT_EQ(result, reason);
    // An interstitial has one action, run on a decline too, so a game waiting for it to close goes
    // on.
    EXPECT_EQ(closed, 1);
    ads.bannerAds.Show();
    frames.Run(120);
    EXPECT_FALSE(ads.bannerAds.IsShowing());
    EXPECT_TRUE(network.loads.empty()) << "nothing loads";
    EXPECT_TRUE(network.shows.empty());
    EXPECT_TRUE(network.bannerCalls.empty());
}

TEST_F(AdsSystemTest, AShownAdAnswersOnceAfterItClosesWithOrWithoutItsReward)
{
    struct Case {
        const char* name;
        bool earned;
        const char* expected;
    };
    for (const Case& c :
        {Case{"watched to the end", true, "reward"}, Case{"closed early", false, "no reward"}}) {
        SCOPED_TRACE(c.name);
        ran.clear();
        // Both cases share one started system, so the second also shows that the first show left
        // nothing behind. The units are started only once.
        if (!ads.UnitsStarted())
            StartUnits();
        network.Fill("rewarded-a");
        Frame();
        EXPECT_EQ(AttemptRewarded(), "Attempt show rewarded");
        network.Tell().OnDisplayed("rewarded-a");
        // Earning the reward doesn't answer the attempt by itself; it only decides which action
        // runs once the ad is hidden.
        if (c.earned)
            network.Tell().OnRewardEarned("rewarded-a");
        Frame();
        EXPECT_TRUE(ran.empty()) << "nothing while the ad is on screen";
        network.Tell().OnHidden("rewarded-a");
        EXPECT_TRUE(ran.empty()) << "only on the main thread's next pass";
        Frame();
        EXPECT_EQ(ran, std::vector<std::string>{c.expected});
        // Late and repeated answers about a show that has ended change nothing.
        network.Tell().OnRewardEarned("rewarded-a");
        network.Tell().OnHidden("rewarded-a");
        network.Tell().OnDisplayFailed("rewarded-a", "late");
        frames.Run(20);
        EXPECT_EQ(ran, std::vector<std::string>{c.expected});
    }
}

TEST_F(AdsSystemTest, AShowThatNeverAppearsTimesOutIntoNoAdAndIgnoresWhatComesLater)
{
    StartUnits();
    network.Fill("rewarded-a");
    Frame();
    AttemptRewarded();
    // 9.5 seconds is inside the 10 second limit, and the one second more that follows makes 10.5,
    // outside it.
    frames.Run(9.5);
    EXPECT_TRUE(ran.empty()) << "within the time-out the ad may still come";
    frames.Run(1);
    EXPECT_EQ(ran, std::vector<std::string>{"no ad"});
    // The network wakes up after the game has moved on.
    network.Tell().OnDisplayed("rewarded-a");
    network.Tell().OnRewardEarned("rewarded-a");
    network.Tell().OnHidden("rewarded-a");
    frames.Run(5);
    EXPECT_EQ(ran, std::vector<std::string>{"no ad"});
}

TEST_F(AdsSystemTest, AnAdOnScreenIsNotTimedOut)
{
    StartUnits();
    network.Fill("rewarded-a");
    Frame();
    AttemptRewarded();
    network.Tell().OnDisplayed("rewarded-a");
    // Six times the show time-out. The limit covers the wait for the ad to appear, so OnDisplayed
    // must end it; otherwise a player watching a long video would be told there was no ad.
    frames.Run(60);
    EXPECT_TRUE(ran.empty());
    network.Tell().OnRewardEarned("rewarded-a");
    network.Tell().OnHidden("rewarded-a");
    Frame();
    EXPECT_EQ(ran, std::vector<std::string>{"reward"});
}

TEST_F(AdsSystemTest, AnAnswerFromAnotherThreadRunsOnTheMainThread)
{
    StartUnits();
    network.Fill("rewarded-a");
    Frame();
    AttemptRewarded();
    std::thread::id ranOn;
    std::string result;
    ran.clear();
    network.ready.insert("rewarded-b");
    ads.rewardedAds.AttemptShow(
        "gameplay_hint", result, [&] { ranOn = std::this_thread::get_id(); }, {}, {});
    std::string shown = network.shows.back();
    std::thread sdk([&] {
        network.Tell().OnRewardEarned(shown);
        network.Tell().OnHidden(shown);
    });
    sdk.join();
    // A default thread id names no thread, so this says the action hasn't run yet. The join before
    // it means the other thread has made both calls and can't race with this read.
    EXPECT_EQ(ranOn, std::thread::id{});
    Frame();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(AdsSystemTest, OfTwoLoadedUnitsTheOneThatPaysMoreIsShownAndTheEarlierOnATie)
{
    StartUnits();
    network.Fill("rewarded-a", 0.01);
    network.Fill("rewarded-b", 0.01);
    Frame();
    AttemptRewarded();
    EXPECT_EQ(network.shows, std::vector<std::string>{"rewarded-a"});

    // The list order settles a tie only: at 0.05 against 0.01 the second unit wins. The choice is
    // read directly, as the first show is still open.
    network.Fill("rewarded-a", 0.01);
    network.Fill("rewarded-b", 0.05);
    Frame();
    EXPECT_EQ(ads.rewardedAds.HighestPriorityLoadedAd()->adUnit.id, "rewarded-b");
}

TEST_F(AdsSystemTest, IsReadyWaitsForTheSystemWhileIsLoadedDoesNot)
{
    // Holds back the network's started answer, which the test gives itself further down, to see
    // the state between Initialize and a network that is up.
    network.startAtOnce = false;
    ads.Initialize();
    Facade::Instance().Notify(InitializerEvents::AllSystemsInitialized);
    // Units are only started once the network is up.
    EXPECT_FALSE(ads.UnitsStarted());
    network.started();
    Frame();
    ASSERT_TRUE(ads.UnitsStarted());
    network.Fill("rewarded-a");
    Frame();
    EXPECT_TRUE(ads.rewardedAds.IsReady());

    // A system reset (not ready) with an ad still loaded.
    ads.Reset();
    // IsLoaded looks at the units alone, while IsReady also needs the system, which Reset took
    // down though the ad stayed.
    EXPECT_TRUE(ads.rewardedAds.IsLoaded());
    EXPECT_FALSE(ads.rewardedAds.IsReady());
}

TEST_F(AdsSystemTest, AnInterstitialBelowItsStartLevelClosesAtOnce)
{
    IntVariable level(dispatcher, "Level", 2);
    ads.configObject->currentLevel = &level;
    StartUnits();
    network.Fill("interstitial");
    Frame();
    int closed = 0;
    std::string result;
    ads.interstitialAds.AttemptShow(
        "gameplay_end", [&] { ++closed; }, result);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(result, "conditions_violated_INTERSTITIAL_START");
    EXPECT_TRUE(network.shows.empty());

    // The start level itself is enough: 5 against 5 shows, where 2 against 5 was declined.
    level.SetValue(5);
    ads.interstitialAds.AttemptShow(
        "gameplay_end", [&] { ++closed; }, result);
    EXPECT_EQ(closed, 1) << "shown: it closes when the ad does";
    network.Tell().OnHidden("interstitial");
    // Hidden is told twice, yet closed goes up by one only, from 1 to 2.
    network.Tell().OnHidden("interstitial");
    Frame();
    EXPECT_EQ(closed, 2);
}

// The app away for longer than the settings' pause: one interstitial attempt, on the
// first frame back, for "app_resume". Not for a shorter pause, not with the switch off,
// and not when the pause was an ad's own screen.
TEST_F(AdsSystemTest, AnInterstitialIsAttemptedOnTheFrameAfterALongEnoughPause)
{
    vistrel::testing::AnalyticsRecorder analytics;
    CallbackList<bool> appPause;
    ads.pauseEvent = &appPause;
    AdSystemConfig& settings = ads.configObject->defaultAdSystemConfig;
    settings.interstitial_start = 0;
    settings.appopen_enabled = true;
    settings.appopen_min_pause = 30;
    StartUnits();
    auto resumeAttempts = [&] {
        int attempts = 0;
        for (const std::string& line : analytics.Lines())
            attempts += line.find("placement: app_resume") != std::string::npos;
        return attempts;
    };
    auto awayFor = [&](double seconds) {
        network.Fill("interstitial");
        Frame();
        appPause.Invoke(true);
        // The clock moves without any frame being stepped, as in an app that is suspended. The
        // interstitial is loaded beforehand so that a missing ad can't be why nothing shows.
        frames.clock.Advance(seconds);
        appPause.Invoke(false);
    };

    awayFor(30);
    Frame();
    EXPECT_EQ(resumeAttempts(), 0) << "not longer than the minimum";

    awayFor(31);
    EXPECT_TRUE(network.shows.empty()) << "not within the resume itself";
    Frame();
    ASSERT_EQ(network.shows, std::vector<std::string>{"interstitial"});
    EXPECT_EQ(ads.interstitialAds.ads[0]->source, "app_resume");
    EXPECT_EQ(resumeAttempts(), 1);
    network.Tell().OnHidden("interstitial");
    Frame();

    // A rewarded video paused the app and closed before it came back.
    network.Fill("rewarded-a");
    Frame();
    AttemptRewarded();
    // An interstitial is loaded and 120 seconds is well over the minimum of 30, so only the ad's
    // own screen can hold the attempt back. The video is hidden before the resume, so checking for
    // an open ad at that moment wouldn't be enough.
    network.Fill("interstitial");
    Frame();
    appPause.Invoke(true);
    frames.clock.Advance(120);
    network.Tell().OnHidden("rewarded-a");
    Frame();
    appPause.Invoke(false);
    frames.Run(1);
    EXPECT_EQ(resumeAttempts(), 1) << "the ad's own pause";

    settings.appopen_enabled = false;
    awayFor(120);
    frames.Run(1);
    EXPECT_EQ(resumeAttempts(), 1) << "switched off";
    EXPECT_EQ(network.shows.size(), 2u) << "the interstitial and the video only";
}

// The pay-to-earn settings for a pay-to-earn player when they are set, else the first
// override matching the install's attribution (kept once found), else the general ones.
TEST_F(AdsSystemTest, TheSettingsInForceFollowThePlayerAndTheInstallsAttribution)
{
    RemoteSettings remote(dispatcher);
    auto& configurables = remote.configurables;
    auto withStart = WithInterstitialStart;
    AdSystemConfigConfigurable general(configurables, "general", withStart(1));
    // No default value, so the pay-to-earn settings count as not set until a fetch brings them.
    AdSystemConfigConfigurable payToEarn(configurables, "p2e", std::nullopt);
    AdSystemConfigOverridesConfigurable overrides(configurables, "overrides",
        AdSystemConfigOverrides{
            {{"demo", "summer", "", withStart(2)}, {"demo", "", "", withStart(3)}}});
    BoolVariable isPayToEarn(dispatcher, "p2e_user", false);
    for (PersistentVariable* variable :
        std::initializer_list<PersistentVariable*>{&general, &payToEarn, &overrides})
        variable->OnEnable();
    QuillmereGameConfig_Ads& config = *ads.configObject;
    EXPECT_EQ(ads.Settings().interstitial_start, 5) << "the file's without the records";
    config.adSystemConfig = &general;
    config.adSystemConfigOldP2e = &payToEarn;
    config.adSystemConfigOverrides = &overrides;
    config.isPayToEarnUser = &isPayToEarn;

    std::optional<InstallAttribution> attribution;
    // Reads the local variable on each call, so assigning attribution below changes what the ads
    // are told about the install.
    ads.installAttribution = [&] { return attribution; };
    EXPECT_EQ(ads.Settings().interstitial_start, 1) << "no attribution";
    attribution = InstallAttribution{"other", "summer", "site"};
    EXPECT_EQ(ads.Settings().interstitial_start, 1) << "no override for it";
    attribution = InstallAttribution{"demo", "winter", "site"};
    EXPECT_EQ(ads.Settings().interstitial_start, 3) << "the first that matches";
    // This install would match the first override, with start 2, but 3 was found for the earlier
    // one and stays.
    attribution = InstallAttribution{"demo", "summer", "site"};
    EXPECT_EQ(ads.Settings().interstitial_start, 3) << "kept once found";

    isPayToEarn.SetValue(true);
    // Being a pay-to-earn player changes nothing by itself: with that record unset the choice
    // falls through to the override already found.
    EXPECT_EQ(ads.Settings().interstitial_start, 3) << "no pay-to-earn settings yet";
    remote.Fetch(R"({"p2e": {"interstitial_start": 9}, "general": {"interstitial_start": 7}})");
    EXPECT_EQ(ads.Settings().interstitial_start, 9);
    isPayToEarn.SetValue(false);
    EXPECT_EQ(ads.Settings().interstitial_start, 3);
    // Taking the overrides away also ends the use of the one that was kept; the fetched general
    // value 7 comes through, not the default 1.
    config.adSystemConfigOverrides = nullptr;
    EXPECT_EQ(ads.Settings().interstitial_start, 7) << "the general ones, as fetched";
}

// A remote settings record whose times make no sense is refused as a wrong type and the
// settings stay as they were, here and for the next run.
TEST_F(AdsSystemTest, RemoteSettingsWithTimesOutOfTheirSenseAreRefused)
{
    RemoteSettings remote(dispatcher);
    AdSystemConfigConfigurable general(remote.configurables, "general", WithInterstitialStart(1));
    general.OnEnable();
    remote.Fetch(R"({"general": {"interstitial_start": 2, "min_time_between_ads": 30}})");
    // Asserted, since the loop compares against these fetched values. The 2 differs from the
    // default of 1, so falling back to the default on a refusal would be seen as well.
    ASSERT_EQ(general.Value()->interstitial_start, 2);
    for (const char* bad : {R"({"min_time_between_ads": -5})", R"({"show_timeout": null})",
             R"({"load_timeout": -1})", R"({"appopen_min_pause": -30})"}) {
        SCOPED_TRACE(bad);
        // Each bad fragment becomes the whole record, as in {"general": {"load_timeout": -1}}. It
        // holds one value, negative or null, and that one is enough to have it refused.
        remote.Fetch(std::string(R"({"general": )") + bad + "}");
        EXPECT_EQ(general.Value()->interstitial_start, 2);
        EXPECT_EQ(general.Value()->min_time_between_ads, 30);
        EXPECT_EQ(remote.service.LastFetchStatus().reason, RemoteConfigFailureReason::WrongType);
        EXPECT_NE(remote.service.GetString("general").find("30"), std::string::npos);
    }
}
