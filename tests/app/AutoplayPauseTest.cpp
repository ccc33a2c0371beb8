// The built-in player leaving the level for a while: it sends the window to the taskbar
// mid-level and brings it back, and it presses the hint button until the level has a popup
// over it (no connection, no video, or the hint shop after the videos' hints), which it
// reads a while. The program runs headless as the command line runs it; frame by frame
// the test watches the countdown, which must not move while the window is away or a popup
// is over the level, and the analytics log tells which popups came.

#include "app/Autoplay.h"
#include "app/Program.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/io/TempFolder.h"
#include "game/gameplay/GameScreen.h"
#include "game/gameplay/TimeManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <string>

using namespace vistrel;

namespace {

// "to" of every screen change in the log.
std::vector<std::string> ScreensOpened(const std::filesystem::path& log)
{
    std::vector<std::string> screens;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json entry = nlohmann::json::parse(line);
        if (entry.value("event", "") == "screen_change")
            screens.push_back(entry["parameters"].value("to", ""));
    }
    return screens;
}

int Count(const std::filesystem::path& log, const std::string& name)
{
    int count = 0;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        count += nlohmann::json::parse(line).value("event", "") == name;
    return count;
}

// What the countdown did in one frame, and what was in front of the level meanwhile.
struct Seen {
    int attempt = 0;
    float passed = 0;
    bool away = false;
    bool covered = false;
};

Seen Look(Program& program)
{
    Project& project = *program.GetProject();
    ProjectFlow& flow = *project.playFlow;
    Seen seen{flow.AttemptsStarted(), project.play.timeManager.TimePassed(),
        program.Lifecycle().Paused(), false};
    // A popup in front, with the game screen the last screen opened under it.
    const UIStateBase* current = project.ui.CurrentState();
    const UIStateBase* lastScreen = nullptr;
    for (auto it = project.ui.History().rbegin(); it != project.ui.History().rend(); ++it)
        if (!(*it)->IsPopup()) {
            lastScreen = *it;
            break;
        }
    seen.covered = flow.Screen() && current && current->IsPopup() && current != &project.emptyPopup
        && lastScreen == &flow.Screen()->state;
    return seen;
}

// About 100 s of play from level 2, the first level with a countdown.
constexpr int64_t Frames = 6000;

} // namespace

TEST(AutoplayPauseTest, TheCountdownStandsWhileTheWindowIsAwayAndUnderEveryPopupItOpens)
{
    struct Case {
        const char* ads;
        // The popup the spent hint button brings over the level.
        const char* popup;
        uint64_t seed;
    };
    const Case cases[] = {
        {"offline", "NoInternet", 1},
        {"nofill", "NoAd", 1},
        // Every third hint a video paid for is followed by the hint shop.
        {"fill", "ShopHintsOnly", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ads);
        TempFolder data;
        LaunchOptions options;
        options.headless = true;
        options.autoplay = true;
        options.autoplayMinimize = true;
        options.autoplayPopups = true;
        options.seed = c.seed;
        options.level = 2;
        options.ads = c.ads;
        options.dataDir = (data.Path() / "data").string();
        options.analyticsLog = (data.Path() / "analytics.jsonl").string();
        Program program(options);
        ASSERT_TRUE(program.Start().Ok());

        int away = 0, covered = 0, ranWhileAway = 0, ranCovered = 0;
        Seen before;
        for (int64_t frame = 1; frame <= Frames && program.Frame(); ++frame) {
            program.Http().WaitForActivity(std::chrono::milliseconds(1));
            if (!program.GetProject()->playFlow->Screen())
                continue;
            Seen now = Look(program);
            // The same attempt, the same cover at both ends of the frame.
            if (now.attempt == before.attempt && now.attempt > 0) {
                bool ran = now.passed != before.passed;
                if (now.away && before.away) {
                    ++away;
                    ranWhileAway += ran;
                }
                if (now.covered && before.covered) {
                    ++covered;
                    ranCovered += ran;
                }
            }
            before = now;
        }
        Autoplay& player = *program.GetAutoplay();
        EXPECT_GE(player.MinimizesMade(), 1);
        EXPECT_GE(away, player.MinimizesMade() * int((Autoplay::AwaySeconds - 1) * 60));
        EXPECT_EQ(ranWhileAway, 0) << "the countdown ran with the window in the taskbar";
        EXPECT_GE(player.PopupsRead(), 1);
        EXPECT_GE(covered, int(Autoplay::PopupReadSeconds * 60));
        EXPECT_EQ(ranCovered, 0) << "the countdown ran under a popup";

        std::vector<std::string> screens = ScreensOpened(options.analyticsLog);
        EXPECT_NE(std::find(screens.begin(), screens.end(), c.popup), screens.end());
        EXPECT_GE(Count(options.analyticsLog, "level_won"), 2) << "and the levels were won";
    }
}
