// The built-in player, run as the command line runs it: headless, straight into play,
// tapping through SDL's mouse events. Its analytics tell what it played.

#include "app/Autoplay.h"
#include "app/Program.h"
#include "engine/io/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace vistrel;

namespace {

// Three levels of three differences at a tap a second or less, each level's load and
// the pause after a win, with room to spare.
constexpr int64_t FrameBound = 2500;

// The level of each "level_start" and "level_won", in the order they were sent, and the
// differences of the levels won.
std::vector<std::pair<std::string, int>> LevelEvents(
    const std::filesystem::path& log, int* differencesWon = nullptr)
{
    std::vector<std::pair<std::string, int>> events;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json entry = nlohmann::json::parse(line);
        std::string name = entry.value("event", "");
        if (name == "level_start" || name == "level_won")
            events.emplace_back(name, entry["parameters"]["level_id"].get<int>());
        if (name == "level_won" && differencesWon)
            *differencesWon += entry["parameters"]["diffs_total"].get<int>();
    }
    return events;
}

TEST(AutoplayTest, PlaysLevelsOneToThreeThroughTheInputPath)
{
    TempFolder data;
    LaunchOptions options;
    options.headless = true;
    options.autoplay = true;
    options.seed = 7;
    options.frames = FrameBound;
    options.dataDir = (data.Path() / "data").string();
    options.analyticsLog = (data.Path() / "analytics.jsonl").string();
    Program program(options);
    ASSERT_TRUE(program.Start().Ok());
    ASSERT_NE(program.GetAutoplay(), nullptr);

    auto wonThree = [&] {
        std::vector<std::pair<std::string, int>> events = LevelEvents(options.analyticsLog);
        return !events.empty() && events.back() == std::make_pair(std::string("level_won"), 3);
    };
    // Reading the log every frame would be slow; once a second of game time is enough.
    for (int64_t frame = 1; program.Frame(); ++frame) {
        program.Http().WaitForActivity(std::chrono::milliseconds(1));
        if (frame % 60 == 0 && wonThree())
            break;
    }

    std::vector<std::pair<std::string, int>> expected = {{"level_start", 1}, {"level_won", 1},
        {"level_start", 2}, {"level_won", 2}, {"level_start", 3}, {"level_won", 3}};
    int differences = 0;
    std::vector<std::pair<std::string, int>> events
        = LevelEvents(options.analyticsLog, &differences);
    ASSERT_GE(events.size(), expected.size());
    events.resize(expected.size());
    EXPECT_EQ(events, expected);
    // One tap per difference: the player never needed a second try.
    EXPECT_EQ(program.GetAutoplay()->TapsMade(), differences);
}

} // namespace
