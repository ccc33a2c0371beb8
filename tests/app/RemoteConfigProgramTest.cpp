// The program's tuning from --remote-config: a file that sets the time per difference
// changes the countdown of the next level, and a later run with the source gone keeps
// it, both told in the analytics log; a source that never answers holds the loading scene
// only until the remote configuration's fail-safe lets the player in.

#include "FlowSteps.h"
#include "app/Program.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/io/TempFolder.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

using namespace vistrel;

namespace {

constexpr int TimePerDifference = 41;

// The log's events of these names, in order, each with its parameters.
std::vector<nlohmann::json> Events(
    const std::filesystem::path& log, const std::vector<std::string>& names)
{
    std::vector<nlohmann::json> events;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_object() && std::ranges::find(names, entry.value("event", "")) != names.end())
            events.push_back(entry);
    }
    return events;
}

struct Countdown {
    int remaining = 0;
    int differences = 0;
};

// Runs the program on level 2 (the first with a countdown) until the level starts.
Countdown PlayUntilTheLevelStarts(LaunchOptions options)
{
    // The log is appended to across runs.
    const size_t startedBefore = Events(options.analyticsLog, {"level_start"}).size();
    Program program(options);
    EXPECT_TRUE(program.Start().Ok());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Through the main screen's play control.
    for (int64_t frame = 1; vistrel::testing::FrameTowardsPlay(program); ++frame) {
        program.Http().WaitForActivity(std::chrono::milliseconds(1));
        if (std::chrono::steady_clock::now() > deadline)
            break;
        if (frame % 10 == 0
            && Events(options.analyticsLog, {"level_start"}).size() > startedBefore) {
            Project& project = *program.GetProject();
            return {project.play.timeManager.GetRemainingTimeAsInt(),
                project.levels.levelManager.DifferenceCount()};
        }
    }
    ADD_FAILURE() << "the level never started";
    return {};
}

} // namespace

TEST(RemoteConfigProgramTest, ARemoteFileSetsTheCountdownAndARunWithoutTheSourceKeepsIt)
{
    TempFolder folder;
    std::filesystem::path remote = folder.Path() / "tuning.json";
    std::ofstream(remote) << R"({"Gameplay_TimePerDifference": ")" << TimePerDifference << R"("})";
    LaunchOptions options;
    options.headless = true;
    options.level = 2;
    options.dataDir = (folder.Path() / "data").string();
    options.analyticsLog = (folder.Path() / "analytics.jsonl").string();
    options.remoteConfig = "file://" + remote.string();

    Countdown first = PlayUntilTheLevelStarts(options);
    ASSERT_GT(first.differences, 0);
    // A frame or two of the countdown may have run since the level started.
    EXPECT_LE(first.remaining, TimePerDifference * first.differences);
    EXPECT_GE(first.remaining, TimePerDifference * first.differences - 2);

    options.remoteConfig = "file://" + (folder.Path() / "gone.json").string();
    Countdown second = PlayUntilTheLevelStarts(options);
    EXPECT_LE(second.remaining, TimePerDifference * second.differences);
    EXPECT_GE(second.remaining, TimePerDifference * second.differences - 2);

    std::vector<nlohmann::json> fetches = Events(options.analyticsLog, {"remote_config_fetch"});
    ASSERT_EQ(fetches.size(), 2u);
    EXPECT_EQ(fetches[0]["parameters"], (nlohmann::json{{"status", "success"}}));
    EXPECT_EQ(
        fetches[1]["parameters"], (nlohmann::json{{"status", "failure"}, {"reason", "server"}}));
    // Each level started after its run's fetch was reported.
    std::vector<nlohmann::json> order
        = Events(options.analyticsLog, {"remote_config_fetch", "level_start"});
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0]["event"], "remote_config_fetch");
    EXPECT_EQ(order[1]["event"], "level_start");
    EXPECT_EQ(order[2]["event"], "remote_config_fetch");
    EXPECT_EQ(order[3]["event"], "level_start");
}

TEST(RemoteConfigProgramTest, AFirstRunStartsWithTheRemoteStartingAmounts)
{
    TempFolder folder;
    std::filesystem::path remote = folder.Path() / "tuning.json";
    std::ofstream(remote) << R"({"Economy_HintStockStart": 5, "Economy_CoinsStart": 120,
        "Economy_HintCost": 30, "Hints_HaloShowInterval": 4})";
    LaunchOptions options;
    options.headless = true;
    options.playLevels = false;
    options.dataDir = (folder.Path() / "data").string();
    options.analyticsLog = (folder.Path() / "analytics.jsonl").string();
    options.remoteConfig = "file://" + remote.string();
    Program program(options);
    ASSERT_TRUE(program.Start().Ok());
    for (int frame = 0; frame < 600 && !program.GetProject()->AllSystemsReady(); ++frame)
        ASSERT_TRUE(program.Frame());
    Project& project = *program.GetProject();
    ASSERT_TRUE(project.AllSystemsReady());
    EXPECT_EQ(project.economy.hintStock.Value(), 5);
    EXPECT_EQ(project.economy.coins.Value(), 120);
    EXPECT_EQ(project.economy.hintCost.Value(), 30);
    EXPECT_EQ(project.economy.hintHaloShowInterval.Value(), 4);
    // Bought with coins at the remote price.
    EXPECT_TRUE(project.economy.hintStock.TryConvertFromHardCurrency(2, "test"));
    EXPECT_EQ(project.economy.coins.Value(), 60);
    EXPECT_EQ(project.economy.hintStock.Value(), 7);
}

TEST(RemoteConfigProgramTest, ASourceThatNeverAnswersIsForcedReadyAndTheFirstStartGoesOn)
{
    vistrel::testing::LocalHttpServer server;
    server.Http().Get("/hung", [&](const httplib::Request&, httplib::Response&) { server.Hold(); });
    server.Start();
    TempFolder folder;
    LaunchOptions options;
    options.headless = true;
    options.dataDir = (folder.Path() / "data").string();
    options.analyticsLog = (folder.Path() / "analytics.jsonl").string();
    options.remoteConfig = server.Url("/hung");
    Program program(options);
    ASSERT_TRUE(program.Start().Ok());
    Project& project = *program.GetProject();
    ASSERT_NE(project.playFlow, nullptr);
    // The fail-safe runs on game time, one sixtieth of a second a frame here; the fetch's
    // own limit runs on the machine's time, so frames go as fast as they can, unpaused.
    const double failsafe
        = std::chrono::duration<double>(project.remote.remoteConfig.FetchTimeout()).count() + 1;
    const int framesBefore = int(failsafe * 60) - 30;
    for (int frame = 0; frame < framesBefore; ++frame)
        ASSERT_TRUE(program.Frame());
    if (!Events(options.analyticsLog, {"remote_config_fetch"}).empty())
        GTEST_SKIP() << "the fetch's own time limit ran out first: frames came too slowly";
    EXPECT_TRUE(project.playFlow->Loading()) << "held by the remote configuration";
    EXPECT_FALSE(project.AllSystemsReady());
    EXPECT_TRUE(Events(options.analyticsLog, {"system_force_init"}).empty());

    for (int frame = 0; frame < 3 * 60 && !project.playFlow->Playing(); ++frame)
        ASSERT_TRUE(program.Frame());
    EXPECT_FALSE(project.playFlow->Loading()) << "the loading scene handed over";
    EXPECT_TRUE(project.playFlow->PlayingTutorial()) << "the first start goes on into the tutorial";
    std::vector<nlohmann::json> forced = Events(options.analyticsLog, {"system_force_init"});
    ASSERT_EQ(forced.size(), 1u);
    EXPECT_EQ(forced[0]["parameters"]["system"], "RemoteConfigSystem");
    EXPECT_NEAR(forced[0]["parameters"]["time"].get<double>(), failsafe, 0.1);
    std::vector<nlohmann::json> startup = Events(options.analyticsLog, {"startup_time"});
    ASSERT_EQ(startup.size(), 1u);
    EXPECT_EQ(startup[0]["parameters"]["seconds"], int(failsafe));
    server.Stop();
}
