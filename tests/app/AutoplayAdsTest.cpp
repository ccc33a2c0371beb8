// The built-in player and the demo ad network end to end: with videos to watch it lets a
// countdown run out, takes the revive, watches the video to its close control, gets its
// 60 seconds and wins the level; with none, the "no video" popup answers. Over several
// won levels the level-end interstitials come as their cooldown allows, are watched to
// their close control, and with none to show play simply goes on. The program
// runs headless as the command line runs it; its analytics log tells what happened.

#include "AnalyticsLog.h"
#include "app/Autoplay.h"
#include "app/Program.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/io/TempFolder.h"
#include "framework/ads/DemoAdNetwork.h"
#include "game/ads/DemoAdScreen.h"
#include "game/gameplay/GameScreen.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vistrel;

namespace {

using Logged = vistrel::testing::LoggedEvent;
using vistrel::testing::ReadAnalyticsLog;

// The attempt's trail and its ads, as "level_start 2", "ad_attempt rewarded success", ...
std::vector<std::string> AdTrail(const std::vector<Logged>& events)
{
    std::vector<std::string> trail;
    for (const Logged& e : events) {
        if (e.name == "level_start" || e.name == "level_timeup_open" || e.name == "level_won"
            || e.name == "level_revive")
            trail.push_back(e.name + " " + std::to_string(e.parameters.value("level_id", 0)));
        else if (e.name == "ad_attempt")
            trail.push_back(e.name + " " + e.parameters.value("format", "") + " "
                + e.parameters.value("status", ""));
    }
    return trail;
}

int Count(const std::vector<Logged>& events, const std::string& name)
{
    return int(std::count_if(
        events.begin(), events.end(), [&](const Logged& e) { return e.name == name; }));
}

// An ad attempt names its parameters in this order, whatever the format.
void ExpectAdAttemptParameters(const Logged& attempt)
{
    std::vector<std::string> names;
    for (const auto& [name, value] : attempt.parameters.items())
        names.push_back(name);
    EXPECT_EQ(names,
        (std::vector<std::string>{"guid", "id", "format", "waterfallName", "placement", "level",
            "status", "secondsSinceStart", "secondsSinceLastLoadCall", "creativeId", "network",
            "loadAttempt", "asReward"}));
}

const Logged* Find(const std::vector<Logged>& events, const std::string& name)
{
    auto found = std::find_if(
        events.begin(), events.end(), [&](const Logged& e) { return e.name == name; });
    return found == events.end() ? nullptr : &*found;
}

class AdsRun {
public:
    // `timeouts`: the player lets countdowns run out; without, it plays every level to
    // its win.
    AdsRun(const char* ads, bool hints, bool timeouts = true, int level = 2)
    {
        options.autoplayHints = hints;
        options.headless = true;
        options.autoplayTimeouts = timeouts;
        options.autoplay = true;
        options.ads = ads;
        options.seed = Seed;
        options.level = level;
        options.dataDir = (_data.Path() / "data").string();
        options.analyticsLog = (_data.Path() / "analytics.jsonl").string();
        program = std::make_unique<Program>(options);
    }

    bool PlayUntil(int64_t frameBound, const std::function<bool()>& done)
    {
        for (int64_t frame = 1; frame <= frameBound && program->Frame(); ++frame) {
            program->Http().WaitForActivity(std::chrono::milliseconds(1));
            if (done())
                return true;
        }
        return false;
    }
    // This seed wins level 2, then lets level 3's first attempt run out after two finds
    // (with hints on: level 2's runs out, and the video is tried); at 60
    // frames a second its 150 s take about 9000 frames.
    static constexpr uint64_t Seed = 12;
    static constexpr int64_t FrameBound = 14000;
    LaunchOptions options;
    std::unique_ptr<Program> program;

private:
    TempFolder _data;
};

} // namespace

TEST(AutoplayAdsTest, TheRunOutCountdownIsRevivedByAWatchedVideoAndTheLevelWon)
{
    AdsRun run("fill", false);
    ASSERT_TRUE(run.program->Start().Ok());
    Project& project = *run.program->GetProject();
    ASSERT_TRUE(run.PlayUntil(AdsRun::FrameBound, [&] {
        return project.adScreen && project.adScreen->AdShown()
            && project.adScreen->CloseControl().ActiveSelf();
    })) << "no video reached its close control";
    // The video with its reward earned, kept with the build for people to look at.
    std::filesystem::path shots = std::filesystem::path(VISTREL_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(shots);
    Result<void> saved = run.program->SaveFrame((shots / "rewarded-ad.png").string());
    ASSERT_TRUE(saved) << saved.ErrorMessage();

    int64_t frames = 0;
    ASSERT_TRUE(run.PlayUntil(AdsRun::FrameBound, [&] {
        if (++frames % 10 != 0)
            return false;
        // The level-end interstitial comes with the win screen, after the win's pause.
        std::vector<Logged> logged = ReadAnalyticsLog(run.options.analyticsLog);
        return Count(logged, "level_won") == 2 && Count(logged, "ad_attempt") == 2;
    })) << "the revived level was not won";
    std::vector<Logged> events = ReadAnalyticsLog(run.options.analyticsLog);
    EXPECT_EQ(AdTrail(events),
        (std::vector<std::string>{"level_start 2", "level_won 2", "level_start 3",
            "level_timeup_open 3", "ad_attempt rewarded success", "level_revive 3", "level_won 3",
            // Two levels completed, and level 4 is where interstitials begin.
            "ad_attempt interstitial success"}));
    const Logged* revive = Find(events, "level_revive");
    ASSERT_NE(revive, nullptr);
    EXPECT_EQ(revive->parameters["time_left"], 60) << "the video bought 60 seconds";
    EXPECT_EQ(revive->parameters["revive_used"], 1);

    const Logged* attempt = Find(events, "ad_attempt");
    ASSERT_NE(attempt, nullptr);
    ExpectAdAttemptParameters(*attempt);
    EXPECT_EQ(attempt->parameters["format"], "rewarded");
    EXPECT_EQ(attempt->parameters["placement"], "gameplay_out_of_time");
    EXPECT_EQ(attempt->parameters["level"], 3);
    EXPECT_EQ(attempt->parameters["asReward"], "True");
    // The video, and perhaps already the level-end interstitial logged just before the
    // log was read.
    EXPECT_GE(run.program->GetAutoplay()->AdsWatched(), 1);
    EXPECT_LE(run.program->GetAutoplay()->AdsWatched(), 2);
    EXPECT_EQ(run.program->GetAutoplay()->GiveUps(), 0);
}

TEST(AutoplayAdsTest, WithNoVideoToWatchTheNoVideoPopupAnswersTheRevive)
{
    AdsRun run("nofill", true);
    ASSERT_TRUE(run.program->Start().Ok());
    Project& project = *run.program->GetProject();
    ASSERT_TRUE(run.PlayUntil(AdsRun::FrameBound, [&] {
        GameScreen* screen = project.playFlow ? project.playFlow->Screen() : nullptr;
        return screen && project.ui.CurrentState() == &screen->noAdPopup;
    })) << "the no-video popup did not show";
    EXPECT_FALSE(project.adScreen->AdShown());
    std::vector<Logged> events = ReadAnalyticsLog(run.options.analyticsLog);
    const Logged* attempt = Find(events, "ad_attempt");
    ASSERT_NE(attempt, nullptr);
    EXPECT_EQ(attempt->parameters["status"], "no_fill");
    EXPECT_EQ(attempt->parameters["waterfallName"], "");
    EXPECT_EQ(attempt->parameters["asReward"], "False");
    EXPECT_EQ(Find(events, "level_revive"), nullptr);
}

namespace {

// The interstitial attempts of a run, each with the number of levels won before it.
struct InterstitialAttempt {
    int wonBefore;
    std::string status;
};

std::vector<InterstitialAttempt> InterstitialAttempts(const std::vector<Logged>& events)
{
    std::vector<InterstitialAttempt> attempts;
    int won = 0;
    for (const Logged& e : events) {
        if (e.name == "level_won")
            ++won;
        else if (e.name == "ad_attempt" && e.parameters.value("format", "") == "interstitial")
            attempts.push_back({won, e.parameters.value("status", "")});
    }
    return attempts;
}

// Past the level interstitials start at.
constexpr int InterstitialLevel = 5;
constexpr int WinsToPlay = 5;
constexpr int64_t SeveralLevelsBound = 40000;

} // namespace

TEST(AutoplayAdsTest, LevelEndInterstitialsComeAsTheCooldownAllowsAndAreWatchedToTheirClose)
{
    AdsRun run("fill", false, false, InterstitialLevel);
    ASSERT_TRUE(run.program->Start().Ok());
    Project& project = *run.program->GetProject();
    bool saved = false;
    int64_t frames = 0;
    ASSERT_TRUE(run.PlayUntil(SeveralLevelsBound, [&] {
        const DemoAdNetwork::ShownAd* ad = project.ads.adNetwork.Showing();
        if (!saved && ad && ad->format == AdFormat::Interstitial && project.adScreen->AdShown()
            && ad->secondsLeft < ad->length / 2) {
            // An interstitial halfway through, kept with the build for people to look at.
            std::filesystem::path shots = std::filesystem::path(VISTREL_BINARY_DIR) / "screenshots";
            std::filesystem::create_directories(shots);
            saved = bool(run.program->SaveFrame((shots / "interstitial-ad.png").string()));
        }
        return ++frames % 10 == 0
            && Count(ReadAnalyticsLog(run.options.analyticsLog), "level_won") == WinsToPlay;
    })) << "the levels were not won";
    EXPECT_TRUE(saved) << "no interstitial was seen";
    std::vector<Logged> events = ReadAnalyticsLog(run.options.analyticsLog);
    std::vector<InterstitialAttempt> attempts = InterstitialAttempts(events);
    // The shipped rules: one attempt every second completed level, none before.
    ASSERT_EQ(attempts.size(), 2u);
    EXPECT_EQ(attempts[0].wonBefore, 2);
    EXPECT_EQ(attempts[1].wonBefore, 4);
    EXPECT_EQ(attempts[0].status, "success");
    EXPECT_EQ(project.ads.completedLevels.Value(), WinsToPlay);
    EXPECT_EQ(project.ads.lastShownAd.Value(), 4);
    EXPECT_GE(run.program->GetAutoplay()->AdsWatched(), 1);

    auto interstitial = std::find_if(events.begin(), events.end(), [](const Logged& e) {
        return e.name == "ad_attempt" && e.parameters.value("format", "") == "interstitial";
    });
    ASSERT_NE(interstitial, events.end());
    const Logged* attempt = &*interstitial;
    ExpectAdAttemptParameters(*attempt);
    EXPECT_EQ(attempt->parameters["placement"], "gameplay_end");
    EXPECT_EQ(attempt->parameters["asReward"], "False");
}

TEST(AutoplayAdsTest, WithNoInterstitialToShowPlayGoesOn)
{
    AdsRun run("nofill", false, false, InterstitialLevel);
    ASSERT_TRUE(run.program->Start().Ok());
    Project& project = *run.program->GetProject();
    bool adSeen = false;
    int64_t frames = 0;
    ASSERT_TRUE(run.PlayUntil(SeveralLevelsBound, [&] {
        adSeen = adSeen || project.adScreen->AdShown();
        return ++frames % 10 == 0
            && Count(ReadAnalyticsLog(run.options.analyticsLog), "level_won") == WinsToPlay;
    })) << "play did not go on";
    EXPECT_FALSE(adSeen);
    std::vector<InterstitialAttempt> attempts
        = InterstitialAttempts(ReadAnalyticsLog(run.options.analyticsLog));
    ASSERT_EQ(attempts.size(), 2u) << "a declined attempt restarts the cooldown as well";
    EXPECT_EQ(attempts[0].wonBefore, 2);
    EXPECT_EQ(attempts[1].wonBefore, 4);
    for (const InterstitialAttempt& attempt : attempts)
        EXPECT_TRUE(attempt.status == "no_fill" || attempt.status == "loading") << attempt.status;
}
