// Milestones through the real program: the built-in player wins two levels, each passing
// the half-way point of its differences, and the analytics log holds the half-way
// milestone once, as the first level reached it.

#include "app/Program.h"
#include "engine/io/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

using namespace vistrel;

namespace {

struct MilestoneRun {
    int levelsWon = 0;
    std::vector<std::string> milestones;
};

MilestoneRun ReadMilestoneRun(const std::string& log)
{
    MilestoneRun logged;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json entry = nlohmann::json::parse(line);
        const std::string name = entry.value("event", "");
        if (name == "level_won")
            ++logged.levelsWon;
        if (name == "milestone")
            logged.milestones.push_back(entry["parameters"]["milestone_id"].get<std::string>());
    }
    return logged;
}

} // namespace

TEST(MilestoneProgramTest, TheHalfWayMilestoneOfAPlayedLevelIsReportedOnce)
{
    TempFolder data;
    LaunchOptions options;
    options.headless = true;
    options.autoplay = true;
    options.seed = 3;
    options.dataDir = (data.Path() / "data").string();
    options.analyticsLog = (data.Path() / "analytics.jsonl").string();
    // Two levels (3 and 5 differences) with the tutorial's pauses and a load each, with
    // room to spare.
    options.frames = 3000;
    Program program(options);
    ASSERT_TRUE(program.Start().Ok());
    for (int64_t frame = 1; program.Frame(); ++frame) {
        program.Http().WaitForActivity(std::chrono::milliseconds(1));
        if (frame % 60 == 0 && ReadMilestoneRun(options.analyticsLog).levelsWon >= 2)
            break;
    }
    MilestoneRun logged = ReadMilestoneRun(options.analyticsLog);
    ASSERT_GE(logged.levelsWon, 2);
    EXPECT_EQ(logged.milestones, std::vector<std::string>{"half_clues_found"});
}
