// Where a launch lands, through the real program on one data folder across runs: the very
// first start goes from the loading scene straight into the tutorial level, a start after
// the tutorial was won lands on the main screen, and from a level begun there the back key
// opens the leave-level question, whose leave goes home at the cost of a life. The
// analytics log and the screen states tell each step.

#include "FlowSteps.h"
#include "app/Program.h"
#include "app/ProgramSteps.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/io/TempFolder.h"
#include "engine/scene/Button.h"
#include "game/economy/lives/LifeManager.h"
#include "game/flow/LeaveLevelScreen.h"
#include "game/flow/UIManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameScreen.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vistrel;

namespace {

constexpr int LaunchFrameLimit = 900;

class LaunchFlowTest : public ::testing::Test {
protected:
    // A launch as the player makes it: no level asked for, on this test's data folder.
    void Launch()
    {
        program.reset();
        LaunchOptions options;
        options.ads = "nofill";
        options.headless = true;
        options.dataDir = Data().string();
        options.analyticsLog = Log().string();
        program = std::make_unique<Program>(std::move(options));
        ASSERT_TRUE(program->Start().Ok());
        ASSERT_NE(project().playFlow, nullptr);
        loggedBeforeLaunch = Events().size();
    }

    // Frames without touching anything (or towards play) until `done`; every state made
    // current on the way is kept in `seen`.
    bool FramesUntil(const std::function<bool()>& done, bool towardsPlay = false)
    {
        return vistrel::testing::FramesUntil(
            *program, done, LaunchFrameLimit, [&](Program& running) {
                if (Current())
                    seen.push_back(Current());
                return towardsPlay ? vistrel::testing::FrameTowardsPlay(running) : running.Frame();
            });
    }
    void Frames(int count) { vistrel::testing::Frames(*program, count); }
    bool Seen(const UIStateBase* state) const
    {
        return std::ranges::find(seen, state) != seen.end();
    }

    // Every event of the log, in order; the log is appended to across runs.
    std::vector<nlohmann::json> Events() const
    {
        std::vector<nlohmann::json> events;
        std::ifstream in(Log());
        for (std::string line; std::getline(in, line);)
            events.push_back(nlohmann::json::parse(line));
        return events;
    }
    // The events of this name since the last launch.
    std::vector<nlohmann::json> SinceLaunch(const std::string& name) const
    {
        std::vector<nlohmann::json> events = Events();
        std::vector<nlohmann::json> named;
        for (size_t i = loggedBeforeLaunch; i < events.size(); ++i)
            if (events[i].value("event", "") == name)
                named.push_back(events[i]);
        return named;
    }
    std::vector<int> LevelsOf(const std::string& name) const
    {
        std::vector<int> levels;
        for (const nlohmann::json& event : SinceLaunch(name))
            levels.push_back(event["parameters"]["level_id"].get<int>());
        return levels;
    }

    // The first start, played to its win and closed.
    void WinTheTutorialOnAFirstStart()
    {
        Launch();
        ASSERT_TRUE(FramesUntil([&] { return flow().Playing(); }));
        ASSERT_TRUE(flow().PlayingTutorial());
        Frames(40);
        screen().Game().WinGame();
        ASSERT_TRUE(FramesUntil([&] { return !LevelsOf("level_won").empty(); }));
        // Through the win chain onto the win screen.
        ASSERT_TRUE(FramesUntil([&] { return Current() == &states().winState; }));
        Frames(40);
        program.reset();
    }

    std::filesystem::path Data() const { return folder.Path() / "data"; }
    std::filesystem::path Log() const { return folder.Path() / "analytics.jsonl"; }
    Project& project() { return *program->GetProject(); }
    ProjectFlow& flow() { return *project().playFlow; }
    FlowStates& states() { return flow().states; }
    GameScreen& screen() { return *flow().Screen(); }
    UIStateBase* Current() { return project().ui.CurrentState(); }

    TempFolder folder;
    std::unique_ptr<Program> program;
    std::vector<UIStateBase*> seen;
    size_t loggedBeforeLaunch = 0;
};

TEST_F(LaunchFlowTest, AFirstStartGoesStraightIntoTheTutorialAndTheStartAfterItsWinHome)
{
    Launch();
    ASSERT_TRUE(FramesUntil([&] { return flow().Playing(); }));
    EXPECT_TRUE(flow().PlayingTutorial());
    EXPECT_EQ(project().levels.currentLevel.Value(), 1);
    EXPECT_FALSE(Seen(&states().mainState)) << "no main screen before the tutorial";
    EXPECT_EQ(SinceLaunch("startup_time").size(), 1u);
    EXPECT_EQ(LevelsOf("level_start"), std::vector<int>{1});
    std::vector<nlohmann::json> steps = SinceLaunch("tutorial_steps");
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps[0]["parameters"]["step_id"], "level_1_open");
    // Past the game screen's fade-in.
    Frames(40);
    vistrel::testing::SaveScreenshot(*program, "first-start-tutorial.png");
    screen().Game().WinGame();
    ASSERT_TRUE(FramesUntil([&] { return Current() == &states().winState; }));
    EXPECT_EQ(LevelsOf("level_won"), std::vector<int>{1});
    Frames(40);
    program.reset();

    seen.clear();
    Launch();
    ASSERT_TRUE(FramesUntil([&] { return Current() == &states().mainState; }));
    EXPECT_FALSE(flow().PlayingTutorial());
    EXPECT_EQ(project().levels.currentLevel.Value(), 2) << "the won tutorial is behind";
    EXPECT_FALSE(Seen(&screen().state)) << "no level before the main screen";
    EXPECT_EQ(SinceLaunch("startup_time").size(), 1u);
    // Home until the player presses play.
    Frames(3 * 60);
    EXPECT_EQ(Current(), &states().mainState);
    EXPECT_TRUE(LevelsOf("level_start").empty());
    EXPECT_TRUE(SinceLaunch("tutorial_steps").empty());
    vistrel::testing::SaveScreenshot(*program, "main-after-tutorial.png");
}

TEST_F(LaunchFlowTest, EscapeInALevelBegunFromTheMainScreenAsksAndLeavingGoesHomeALifeDown)
{
    WinTheTutorialOnAFirstStart();
    seen.clear();
    Launch();
    ASSERT_TRUE(FramesUntil([&] { return Current() == &states().mainState; }));
    Frames(40);
    ASSERT_TRUE(FramesUntil([&] { return flow().Playing(); }, true)) << "play pressed";
    EXPECT_EQ(LevelsOf("level_start"), std::vector<int>{2});
    // Past the game screen's fade-in.
    Frames(40);

    LifeManager& lives = project().economy.lifeManager;
    const int stock = lives.GetLivesAsInt();
    ASSERT_GT(stock, 0);
    vistrel::testing::PressKey(*program, SDLK_ESCAPE);
    LeaveLevelScreen& leave = *flow().LeaveLevel();
    ASSERT_EQ(Current(), &leave.state);
    EXPECT_TRUE(leave.LifeLostVariant().ActiveSelf()) << "the question says a life goes";
    Frames(30);
    EXPECT_TRUE(SinceLaunch("level_quit").empty()) << "asking is not leaving";

    ASSERT_TRUE(vistrel::testing::Tap(*program, leave.LeaveButton().GetNode()));
    ASSERT_TRUE(FramesUntil([&] { return Current() == &states().mainState; }));
    EXPECT_EQ(lives.GetLivesAsInt(), stock - 1);
    EXPECT_EQ(LevelsOf("level_quit"), std::vector<int>{2});
    EXPECT_TRUE(LevelsOf("level_won").empty());
    EXPECT_FALSE(flow().Playing());
    // The level left behind stays behind.
    Frames(3 * 60);
    EXPECT_EQ(Current(), &states().mainState);
    EXPECT_EQ(LevelsOf("level_start"), std::vector<int>{2});
}

} // namespace
