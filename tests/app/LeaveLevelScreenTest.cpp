// The way out of a level, as a player meets it: the back key (Escape, or a phone's back
// key, sent as SDL's own events) presses the game screen's pause control and opens the
// leave-level question over the paused countdown; the back key again closes it. The
// question says what leaving costs, and leaving takes a life unless lives are infinite.

#include "game/flow/LeaveLevelScreen.h"
#include "FlowSteps.h"
#include "app/Program.h"
#include "app/ProgramSteps.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/io/TempFolder.h"
#include "engine/scene/Button.h"
#include "engine/scene/EventSystem.h"
#include "game/economy/lives/LifeManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameScreen.h"
#include "game/gameplay/TimeManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace vistrel;

namespace {

constexpr int LeaveFrameLimit = 600;

class LeaveLevelScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LaunchOptions options;
        // Level 2: the first level is the tutorial, played without a countdown.
        options.level = 2;
        options.ads = "nofill";
        options.headless = true;
        options.dataDir = (data.Path() / "data").string();
        program = std::make_unique<Program>(std::move(options));
        ASSERT_TRUE(program->Start().Ok());
        ASSERT_NE(project().playFlow, nullptr);
        ASSERT_TRUE(FramesUntil([&] { return flow().Screen() && Playing(); }));
        ASSERT_NE(flow().LeaveLevel(), nullptr);
        // Past the screen's fade-in.
        Frames(40);
    }

    bool FramesUntil(const std::function<bool()>& done, int limit = LeaveFrameLimit)
    {
        return vistrel::testing::FramesUntil(*program, done, limit);
    }
    void Frames(int count) { vistrel::testing::Frames(*program, count); }
    void PressKey(SDL_Keycode key) { vistrel::testing::PressKey(*program, key); }
    void SaveFrame(const char* name) { vistrel::testing::SaveScreenshot(*program, name); }

    // The names of the analytics events logged so far, in order.
    std::vector<std::string> Logged() const
    {
        std::vector<std::string> names;
        std::ifstream in(data.Path() / "data" / "analytics.jsonl");
        for (std::string line; std::getline(in, line);)
            names.push_back(nlohmann::json::parse(line).value("event", ""));
        return names;
    }
    int Count(const std::string& name) const
    {
        std::vector<std::string> names = Logged();
        return int(std::count(names.begin(), names.end(), name));
    }

    Project& project() { return *program->GetProject(); }
    ProjectFlow& flow() { return *project().playFlow; }
    GameScreen& screen() { return *flow().Screen(); }
    LeaveLevelScreen& leave() { return *flow().LeaveLevel(); }
    UIStateBase* Current() { return project().ui.CurrentState(); }
    bool Playing()
    {
        return flow().Playing()
            && (Current() == &screen().state || Current() == &project().emptyPopup);
    }

    TempFolder data;
    std::unique_ptr<Program> program;
};

TEST_F(LeaveLevelScreenTest, TheBackKeyOpensTheQuestionOverTheGameAndClosesItAgain)
{
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        SCOPED_TRACE(key == SDLK_ESCAPE ? "Escape" : "the phone's back key");
        PressKey(key);
        ASSERT_EQ(Current(), &leave().state);
        Frames(30);
        if (key == SDLK_ESCAPE)
            SaveFrame("leave-level.png");
        // The question's own back control is now the topmost one.
        PressKey(key);
        EXPECT_EQ(Current(), &screen().state);
        Frames(30);
        EXPECT_TRUE(Playing());
    }
}

TEST_F(LeaveLevelScreenTest, TheCountdownStandsStillWhileTheQuestionShows)
{
    TimeManager& time = project().play.timeManager;
    const int before = time.GetRemainingTimeAsInt();
    PressKey(SDLK_ESCAPE);
    ASSERT_EQ(Current(), &leave().state);
    Frames(5 * 60);
    EXPECT_EQ(time.GetRemainingTimeAsInt(), before);
    leave().StayButton().Click();
    Frames(3 * 60);
    EXPECT_LE(time.GetRemainingTimeAsInt(), before - 2) << "running again once it closed";
}

TEST_F(LeaveLevelScreenTest, SaysWhatLeavingCostsAndLeavingTakesALifeUnlessInfinite)
{
    LifeManager& lives = project().economy.lifeManager;
    struct Case {
        const char* what;
        bool infinite;
        const char* screenshot;
    };
    for (const Case& c : {Case{"a life to lose", false, nullptr},
             Case{"infinite lives", true, "leave-level-infinite.png"}}) {
        SCOPED_TRACE(c.what);
        if (c.infinite)
            lives.GrantInfiniteLives(30);
        const int stock = lives.GetLivesAsInt();
        const int attempts = flow().AttemptsStarted();
        PressKey(SDLK_ESCAPE);
        ASSERT_EQ(Current(), &leave().state);
        EXPECT_EQ(leave().InfiniteLivesVariant().ActiveSelf(), c.infinite);
        EXPECT_EQ(leave().LifeLostVariant().ActiveSelf(), !c.infinite);
        Frames(30);
        if (c.screenshot)
            SaveFrame(c.screenshot);

        const int quits = Count("level_quit");
        leave().LeaveButton().Click();
        EXPECT_EQ(lives.GetLivesAsInt(), c.infinite ? stock : stock - 1);
        EXPECT_EQ(Count("level_quit"), quits + 1);
        // Back to the main screen.
        ASSERT_TRUE(FramesUntil([&] { return Current() == &flow().states.mainState; }));
        EXPECT_EQ(flow().AttemptsStarted(), attempts);
        Frames(40);
        // Its play control starts the level again.
        ASSERT_TRUE(
            FramesUntil([&] { return flow().AttemptsStarted() == attempts + 1 && Playing(); }));
        Frames(40);
    }
}

TEST_F(LeaveLevelScreenTest, LeavingWithTheLastLifeGoesToTheMainScreenWithTheCountdownOver)
{
    LifeManager& lives = project().economy.lifeManager;
    lives.RemoveLives(lives.GetLivesAsInt() - 1);
    PressKey(SDLK_ESCAPE);
    ASSERT_EQ(Current(), &leave().state);
    leave().LeaveButton().Click();
    EXPECT_EQ(lives.GetLivesAsInt(), 0);
    ASSERT_TRUE(FramesUntil([&] { return Current() == &flow().states.mainState; }));
    const int remaining = project().play.timeManager.GetRemainingTimeAsInt();
    Frames(3 * 60);
    EXPECT_EQ(project().play.timeManager.GetRemainingTimeAsInt(), remaining)
        << "the level left behind does not run out under the notice";
    EXPECT_NE(Current(), &screen().revivePopup);
}

TEST_F(LeaveLevelScreenTest, TheQuestionDoesNotOpenOverAWonLevel)
{
    // The board switches input off at the last find; the pause control stays out of
    // reach until the next level is up.
    project().services.scene.Events().SetEnabled(false);
    PressKey(SDLK_ESCAPE);
    EXPECT_NE(Current(), &leave().state);
    EXPECT_TRUE(Playing());
    project().services.scene.Events().SetEnabled(true);
    screen().Game().WinGame();
    Frames(2);
    PressKey(SDLK_ESCAPE);
    EXPECT_NE(Current(), &leave().state);
}

} // namespace
