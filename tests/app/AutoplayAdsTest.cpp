// The built-in player and the demo ad network end to end: with videos to watch it lets a
// countdown run out, takes the revive, watches the video to its close control, gets its
// 60 seconds and wins the level; with none, the "no video" popup answers. The program
// runs headless as the command line runs it; its analytics log tells what happened.

#include "app/Autoplay.h"
#include "app/DemoAdScreen.h"
#include "app/GameScreen.h"
#include "app/Program.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/io/TempFolder.h"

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

struct Logged {
    std::string name;
    nlohmann::ordered_json parameters;
};

std::vector<Logged> ReadLog(const std::filesystem::path& log)
{
    std::vector<Logged> events;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        // In the order the event was written.
        nlohmann::ordered_json entry = nlohmann::ordered_json::parse(line);
        events.push_back({entry.value("event", ""), entry["parameters"]});
    }
    return events;
}

// The attempt's trail and its ads, as "level_start 2", "ad_attempt success", ...
std::vector<std::string> Trail(const std::vector<Logged>& events)
{
    std::vector<std::string> trail;
    for (const Logged& e : events) {
        if (e.name == "level_start" || e.name == "level_timeup_open" || e.name == "level_won"
            || e.name == "level_revive")
            trail.push_back(e.name + " " + std::to_string(e.parameters.value("level_id", 0)));
        else if (e.name == "ad_attempt")
            trail.push_back(e.name + " " + e.parameters.value("status", ""));
    }
    return trail;
}

int Count(const std::vector<Logged>& events, const std::string& name)
{
    return int(std::count_if(
        events.begin(), events.end(), [&](const Logged& e) { return e.name == name; }));
}

const Logged* Find(const std::vector<Logged>& events, const std::string& name)
{
    auto found = std::find_if(
        events.begin(), events.end(), [&](const Logged& e) { return e.name == name; });
    return found == events.end() ? nullptr : &*found;
}

class AdsRun {
public:
    AdsRun(const char* ads, bool hints)
    {
        options.autoplayHints = hints;
        options.headless = true;
        options.autoplayTimeouts = true;
        options.autoplay = true;
        options.ads = ads;
        options.seed = Seed;
        options.level = 2;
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
        return ++frames % 10 == 0 && Count(ReadLog(run.options.analyticsLog), "level_won") == 2;
    })) << "the revived level was not won";
    std::vector<Logged> events = ReadLog(run.options.analyticsLog);
    EXPECT_EQ(Trail(events),
        (std::vector<std::string>{"level_start 2", "level_won 2", "level_start 3",
            "level_timeup_open 3", "ad_attempt success", "level_revive 3", "level_won 3"}));
    const Logged* revive = Find(events, "level_revive");
    ASSERT_NE(revive, nullptr);
    EXPECT_EQ(revive->parameters["time_left"], 60) << "the video bought 60 seconds";
    EXPECT_EQ(revive->parameters["revive_used"], 1);

    const Logged* attempt = Find(events, "ad_attempt");
    ASSERT_NE(attempt, nullptr);
    std::vector<std::string> names;
    for (const auto& [name, value] : attempt->parameters.items())
        names.push_back(name);
    EXPECT_EQ(names,
        (std::vector<std::string>{"guid", "id", "format", "waterfallName", "placement", "level",
            "status", "secondsSinceStart", "secondsSinceLastLoadCall", "creativeId", "network",
            "loadAttempt", "asReward"}));
    EXPECT_EQ(attempt->parameters["format"], "rewarded");
    EXPECT_EQ(attempt->parameters["placement"], "gameplay_out_of_time");
    EXPECT_EQ(attempt->parameters["level"], 3);
    EXPECT_EQ(attempt->parameters["asReward"], "True");
    EXPECT_EQ(run.program->GetAutoplay()->AdsWatched(), 1);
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
    std::vector<Logged> events = ReadLog(run.options.analyticsLog);
    const Logged* attempt = Find(events, "ad_attempt");
    ASSERT_NE(attempt, nullptr);
    EXPECT_EQ(attempt->parameters["status"], "no_fill");
    EXPECT_EQ(attempt->parameters["waterfallName"], "");
    EXPECT_EQ(attempt->parameters["asReward"], "False");
    EXPECT_EQ(Find(events, "level_revive"), nullptr);
}
