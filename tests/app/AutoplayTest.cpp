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

// Three levels (3, 5 and 5 differences) at a move a second or less, the tutorial's
// pauses, each level's load and the pause after a win, with room to spare.
constexpr int64_t FrameBound = 4000;

struct Played {
    // The level of each "level_start", "level_won" and "level_quit", in the order they
    // were sent.
    std::vector<std::pair<std::string, int>> levels;
    std::vector<std::string> tutorialSteps;
    int differencesWon = 0;
    // Found in the attempts left by the leave-level question.
    int differencesLeft = 0;
    int pinches = 0;
};

Played ReadPlayed(const std::filesystem::path& log)
{
    Played played;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json entry = nlohmann::json::parse(line);
        std::string name = entry.value("event", "");
        const nlohmann::json& parameters = entry["parameters"];
        if (name == "level_start" || name == "level_won" || name == "level_quit")
            played.levels.emplace_back(name, parameters["level_id"].get<int>());
        if (name == "level_quit")
            played.differencesLeft += parameters["diffs_found"].get<int>();
        if (name == "level_won")
            played.differencesWon += parameters["diffs_total"].get<int>();
        if (name == "tutorial_steps")
            played.tutorialSteps.push_back(parameters["step_id"].get<std::string>());
        if (name == "pinch_used")
            ++played.pinches;
    }
    return played;
}

// A headless run of the built-in player with gestures on, from a fresh data folder.
LaunchOptions GesturesRun(const TempFolder& data, uint64_t seed)
{
    LaunchOptions options;
    options.headless = true;
    options.autoplay = true;
    options.autoplayGestures = true;
    options.seed = seed;
    options.dataDir = (data.Path() / "data").string();
    options.analyticsLog = (data.Path() / "analytics.jsonl").string();
    return options;
}

TEST(AutoplayTest, PlaysTheTutorialAndTheNextLevelsWithPinchesPansAndMistakes)
{
    TempFolder data;
    LaunchOptions options = GesturesRun(data, 8);
    options.frames = FrameBound;
    Program program(options);
    ASSERT_TRUE(program.Start().Ok());
    Autoplay* player = program.GetAutoplay();
    ASSERT_NE(player, nullptr);

    auto wonThree = [&] {
        Played played = ReadPlayed(options.analyticsLog);
        return !played.levels.empty()
            && played.levels.back() == std::make_pair(std::string("level_won"), 3);
    };
    // Reading the log every frame would be slow; once a second of game time is enough.
    for (int64_t frame = 1; program.Frame(); ++frame) {
        program.Http().WaitForActivity(std::chrono::milliseconds(1));
        if (frame % 60 == 0 && wonThree())
            break;
    }

    Played played = ReadPlayed(options.analyticsLog);
    // Level 3 is left once by the leave-level question and started again from the main
    // screen.
    std::vector<std::pair<std::string, int>> expected
        = {{"level_start", 1}, {"level_won", 1}, {"level_start", 2}, {"level_won", 2},
            {"level_start", 3}, {"level_quit", 3}, {"level_start", 3}, {"level_won", 3}};
    ASSERT_GE(played.levels.size(), expected.size());
    played.levels.resize(expected.size());
    EXPECT_EQ(played.levels, expected);
    // The tutorial as a new player meets it: a pointer, a pinch when asked, a second
    // pointer, then the rest of the level on their own.
    EXPECT_EQ(played.tutorialSteps,
        (std::vector<std::string>{"level_1_open", "diff_1_shown", "pinch_display", "diff_1_found",
            "pinch_done", "diff_2_shown", "diff_2_found", "diff_3_found", "level_2_open"}));
    EXPECT_EQ(player->LeavesTaken(), 1);
    EXPECT_GE(player->LeaveQuestionsAsked(), player->LeavesTaken() + player->StaysTaken());
    // Every tap aimed at a difference found it, zoomed and panned or not; the misses were
    // taken as mistakes and the levels were still won.
    EXPECT_EQ(player->TapsMade(), played.differencesWon + played.differencesLeft);
    EXPECT_GT(player->MistakesMade(), 0);
    EXPECT_GT(player->PansMade(), 0);
    EXPECT_GE(player->PinchesMade(), 2);
    EXPECT_EQ(played.pinches, player->PinchesMade());
}

TEST(AutoplayTest, WithGesturesItAsksToLeaveNowAndThenAndStaysOrLeavesAndStartsAgain)
{
    TempFolder data;
    LaunchOptions options = GesturesRun(data, 1);
    Program program(options);
    ASSERT_TRUE(program.Start().Ok());
    Autoplay& player = *program.GetAutoplay();
    // Both answers given, and the level left last won since.
    auto done = [&] {
        if (player.LeavesTaken() == 0 || player.StaysTaken() == 0)
            return false;
        Played played = ReadPlayed(options.analyticsLog);
        return !played.levels.empty() && played.levels.back().first == "level_won";
    };
    for (int64_t frame = 1; frame < 20000 && program.Frame(); ++frame) {
        program.Http().WaitForActivity(std::chrono::milliseconds(1));
        if (frame % 60 == 0 && done())
            break;
    }
    ASSERT_TRUE(done()) << "asked " << player.LeaveQuestionsAsked() << ", left "
                        << player.LeavesTaken() << ", stayed " << player.StaysTaken();

    Played played = ReadPlayed(options.analyticsLog);
    EXPECT_EQ(player.LeaveQuestionsAsked(), player.LeavesTaken() + player.StaysTaken())
        << "every question answered";
    int quits = 0;
    for (size_t i = 0; i < played.levels.size(); ++i) {
        if (played.levels[i].first != "level_quit")
            continue;
        ++quits;
        EXPECT_NE(played.levels[i].second, 1) << "never the tutorial";
        ASSERT_LT(i + 1, played.levels.size());
        EXPECT_EQ(played.levels[i + 1],
            std::make_pair(std::string("level_start"), played.levels[i].second))
            << "started again from the main screen";
    }
    EXPECT_EQ(quits, player.LeavesTaken());
}

} // namespace
