// The program's tuning from --remote-config: a file that sets the time per difference
// changes the countdown of the next level, and a later run with the source gone keeps
// it, both told in the analytics log; a source that never answers holds the loading scene
// only until the remote configuration's fail-safe lets the player in, and one that answers
// late is waited for, however fast a headless run's frames go.

#include "FlowSteps.h"
#include "app/Program.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/core/Clock.h"
#include "engine/io/TempFolder.h"
#include "support/LocalHttpServer.h"
#include "support/TestFifo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vistrel;
using vistrel::testing::TestFifo;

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

// A headless first start whose remote configuration is `path` on a server of its own,
// answered by `answer`; the network's time-outs count `machine`, which the test steps.
struct LocalSourceRun {
    using Answer = std::function<void(LocalSourceRun&, httplib::Response&)>;
    LocalSourceRun(const std::string& path, Answer answer)
    {
        server.Http().Get(path, [this, answer](const httplib::Request&, httplib::Response& r) {
            // Nothing kept open for the stop to wait out.
            r.set_header("Connection", "close");
            answer(*this, r);
        });
        server.Start();
        options.headless = true;
        options.dataDir = (folder.Path() / "data").string();
        options.analyticsLog = (folder.Path() / "analytics.jsonl").string();
        options.remoteConfig = server.Url(path);
        program = std::make_unique<Program>(options);
        program->SetMachineClock(machine);
    }
    ~LocalSourceRun()
    {
        program.reset();
        server.Stop();
    }
    // The remote configuration's fail-safe, in seconds.
    double Failsafe() const
    {
        return std::chrono::duration<double>(
                   program->GetProject()->remote.remoteConfig.FetchTimeout())
                   .count()
            + 1;
    }
    std::vector<nlohmann::json> Logged(const std::string& name) const
    {
        return Events(options.analyticsLog, {name});
    }

    vistrel::testing::LocalHttpServer server;
    TempFolder folder;
    LaunchOptions options;
    ManualClock machine;
    std::unique_ptr<Program> program;
};

} // namespace

// A later source that is gone, or is a FIFO that nothing writes to (refused at once,
// never waited on), is a failed fetch: the values of the first one stay.
TEST(RemoteConfigProgramTest, ARemoteFileSetsTheCountdownAndARunWithoutTheSourceKeepsIt)
{
    TempFolder folder;
    TestFifo fifo(folder.Path() / "fifo.json");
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

    const std::filesystem::path laterSources[] = {folder.Path() / "gone.json", fifo.Path()};
    for (const std::filesystem::path& source : laterSources) {
        SCOPED_TRACE(source.string());
        options.remoteConfig = "file://" + source.string();
        Countdown later = PlayUntilTheLevelStarts(options);
        EXPECT_LE(later.remaining, TimePerDifference * later.differences);
        EXPECT_GE(later.remaining, TimePerDifference * later.differences - 2);
    }
    EXPECT_FALSE(fifo.HadToRelease()) << "the start waited on the FIFO";

    std::vector<nlohmann::json> fetches = Events(options.analyticsLog, {"remote_config_fetch"});
    ASSERT_EQ(fetches.size(), 3u);
    EXPECT_EQ(fetches[0]["parameters"], (nlohmann::json{{"status", "success"}}));
    EXPECT_EQ(
        fetches[1]["parameters"], (nlohmann::json{{"status", "failure"}, {"reason", "server"}}));
    EXPECT_EQ(
        fetches[2]["parameters"], (nlohmann::json{{"status", "failure"}, {"reason", "malformed"}}));
    // Each level started after its run's fetch was reported.
    std::vector<nlohmann::json> order
        = Events(options.analyticsLog, {"remote_config_fetch", "level_start"});
    ASSERT_EQ(order.size(), 6u);
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i]["event"], i % 2 == 0 ? "remote_config_fetch" : "level_start") << i;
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
    // The file is read by the HTTP client's thread: each frame gives it a moment.
    for (int frame = 0; frame < 600 && !program.GetProject()->AllSystemsReady(); ++frame) {
        ASSERT_TRUE(program.Frame());
        program.Http().WaitForActivity(std::chrono::milliseconds(1));
    }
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
    LocalSourceRun run("/hung", [](LocalSourceRun& run, httplib::Response&) { run.server.Hold(); });
    ASSERT_TRUE(run.program->Start().Ok());
    Project& project = *run.program->GetProject();
    ASSERT_NE(project.playFlow, nullptr);
    // The fail-safe runs on the machine's time, stepped here with the frames, a sixtieth
    // of a second each; the fetch's own limit runs on the real machine's, so frames go as
    // fast as they can, unpaused.
    auto frame = [&] {
        run.machine.Advance(1.0 / 60);
        return run.program->Frame();
    };
    const double failsafe = run.Failsafe();
    const int framesBefore = int(failsafe * 60) - 30;
    for (int step = 0; step < framesBefore; ++step)
        ASSERT_TRUE(frame());
    if (!run.Logged("remote_config_fetch").empty())
        GTEST_SKIP() << "the fetch's own time limit ran out first: frames came too slowly";
    EXPECT_TRUE(project.playFlow->Loading()) << "held by the remote configuration";
    EXPECT_FALSE(project.AllSystemsReady());
    EXPECT_TRUE(run.Logged("system_force_init").empty());

    for (int step = 0; step < 3 * 60 && !project.playFlow->Playing(); ++step)
        ASSERT_TRUE(frame());
    EXPECT_FALSE(project.playFlow->Loading()) << "the loading scene handed over";
    EXPECT_TRUE(project.playFlow->PlayingTutorial()) << "the first start goes on into the tutorial";
    std::vector<nlohmann::json> forced = run.Logged("system_force_init");
    ASSERT_EQ(forced.size(), 1u);
    EXPECT_EQ(forced[0]["parameters"]["system"], "RemoteConfigSystem");
    EXPECT_NEAR(forced[0]["parameters"]["time"].get<double>(), failsafe, 0.1);
    std::vector<nlohmann::json> startup = run.Logged("startup_time");
    ASSERT_EQ(startup.size(), 1u);
    EXPECT_EQ(startup[0]["parameters"]["seconds"], int(failsafe));
}

// A source that answers later than a headless run's frames would count to the fail-safe:
// the fail-safe is about the network, so it counts the machine's time (standing still
// here), and the answer, once it comes, is the run's tuning.
TEST(RemoteConfigProgramTest, ASlowAnswerIsWaitedForHowEverFastTheFramesGo)
{
    LocalSourceRun run("/slow", [](LocalSourceRun& run, httplib::Response& response) {
        run.server.Hold();
        response.set_content(
            R"({"Gameplay_TimePerDifference": ")" + std::to_string(TimePerDifference) + R"("})",
            "application/json");
    });
    ASSERT_TRUE(run.program->Start().Ok());
    Project& project = *run.program->GetProject();
    for (int frame = 0; frame < int(run.Failsafe() * 60) + 60; ++frame)
        ASSERT_TRUE(run.program->Frame());
    if (!run.Logged("remote_config_fetch").empty())
        GTEST_SKIP() << "the fetch's own time limit ran out first: frames came too slowly";
    EXPECT_TRUE(project.playFlow->Loading()) << "still waiting for the answer";
    EXPECT_TRUE(run.Logged("system_force_init").empty());

    run.server.Release();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (
        run.Logged("remote_config_fetch").empty() && std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(run.program->Frame());
        run.program->Http().WaitForActivity(std::chrono::milliseconds(5));
    }
    std::vector<nlohmann::json> fetches = run.Logged("remote_config_fetch");
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(fetches[0]["parameters"], (nlohmann::json{{"status", "success"}}));
    EXPECT_EQ(project.play.timePerDifference.Value(), TimePerDifference);
    EXPECT_TRUE(run.Logged("system_force_init").empty());
}
