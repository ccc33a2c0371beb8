// The rating prompt in the flow, through the real program: the win screen's ways on ask
// for a rating at the levels listed for it, once per level and never after the player
// went to the store; the prompt's close (its button or the back key) continues where the
// player was going, into the next level or home.

#include "FlowSteps.h"
#include "app/Program.h"
#include "app/ProgramSteps.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/io/TempFolder.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Button.h"
#include "framework/ui/UIBehaviour_GenericPopup.h"
#include "game/flow/RatingPrompt.h"
#include "game/flow/UIManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace vistrel;

namespace {

constexpr int RatingFrameLimit = 900;

class RatingFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LaunchOptions options;
        // Level 2: the first level is the tutorial.
        options.level = 2;
        options.ads = "nofill";
        options.headless = true;
        options.dataDir = (data.Path() / "data").string();
        program = std::make_unique<Program>(std::move(options));
        ASSERT_TRUE(program->Start().Ok());
        ASSERT_NE(project().playFlow, nullptr);
        shippedLevels = project().flowData.reviewLevels.Value();
        project().flowData.reviewLevels.SetValue({2, 3});
        _willShow = project().flowData.onAppReviewWillShow.Subscribe([this] { ++announced; });
    }

    bool FramesUntil(const std::function<bool()>& done, int limit = RatingFrameLimit)
    {
        return vistrel::testing::FramesUntil(*program, done, limit);
    }
    void Frames(int count) { vistrel::testing::Frames(*program, count); }
    // Plays into the current level and wins it: the win popup is up.
    bool Win()
    {
        if (!FramesUntil([&] { return flow().Screen() && flow().Playing(); }))
            return false;
        Frames(40);
        flow().Screen()->Game().WinGame();
        if (!FramesUntil([&] { return Current() == &flow().states.winState; }))
            return false;
        Frames(40);
        return true;
    }
    void Press(const char* control)
    {
        Node* node = program->GetScene().Find(std::string("WinPopup/Content/Card/") + control);
        ASSERT_NE(node, nullptr) << control;
        node->GetComponent<Button>()->Click();
    }

    Project& project() { return *program->GetProject(); }
    ProjectFlow& flow() { return *project().playFlow; }
    RatingPrompt& rating() { return flow().Rating(); }
    UIStateBase* Current() { return project().ui.CurrentState(); }

    TempFolder data;
    std::unique_ptr<Program> program;
    int announced = 0;
    // The levels the game ships with a rating prompt.
    std::vector<int32_t> shippedLevels;

private:
    Subscription _willShow;
};

TEST_F(RatingFlowTest, ContinueAtAListedLevelAsksFirstAndTheBackKeyGoesOnToTheNextLevel)
{
    ASSERT_TRUE(Win());
    Press("Continue");
    EXPECT_EQ(announced, 1) << "announced just before it shows";
    ASSERT_EQ(Current(), &rating().promptState);
    Frames(40);
    vistrel::testing::SaveScreenshot(*program, "rating-prompt-after-win.png");
    vistrel::testing::PressKey(*program, SDLK_ESCAPE);
    EXPECT_EQ(Current(), &flow().states.loadingState);
    const int attempts = flow().AttemptsStarted();
    ASSERT_TRUE(FramesUntil([&] { return flow().AttemptsStarted() == attempts + 1; }));
    EXPECT_EQ(project().levels.currentLevel.Value(), 3);

    // The feedback path closes the same way on.
    ASSERT_TRUE(Win());
    Press("Continue");
    ASSERT_EQ(Current(), &rating().promptState);
    rating().FeedbackButton().Click();
    ASSERT_EQ(Current(), &rating().feedbackState);
    Frames(40);
    EXPECT_FALSE(rating().WriteButton().GetNode().ActiveSelf()) << "no support form yet";
    rating().FeedbackCloseButton().Click();
    EXPECT_EQ(Current(), &flow().states.loadingState);
    EXPECT_EQ(announced, 2);

    // Level 4 is not listed: straight on.
    ASSERT_TRUE(FramesUntil([&] { return flow().AttemptsStarted() == attempts + 2; }));
    ASSERT_TRUE(Win());
    Press("Continue");
    EXPECT_EQ(Current(), &flow().states.loadingState);
    EXPECT_EQ(announced, 2);
}

TEST_F(RatingFlowTest, HomeAtAListedLevelAsksOnceAndAfterTheStoreNeverAgain)
{
    ASSERT_TRUE(Win());
    Press("Main");
    ASSERT_EQ(Current(), &rating().promptState);
    Frames(40);
    rating().RateButton().Click();
    EXPECT_EQ(program->Urls().Opened().size(), 1u) << "the store page";
    EXPECT_EQ(Current(), &flow().states.mainState) << "current, not under an empty popup";
    Frames(40);
    vistrel::testing::PressKey(*program, SDLK_ESCAPE);
    EXPECT_EQ(Current(), &project().genericPopupState) << "the main screen's exit question";
    project().genericPopup->ButtonAt(1).Click();

    // Level 3 is listed too, but the player has been to the store.
    ASSERT_TRUE(Win());
    Press("Main");
    EXPECT_EQ(Current(), &flow().states.mainState);
    EXPECT_EQ(announced, 1);
}

TEST_F(RatingFlowTest, ALevelAsksOnlyOnce)
{
    ASSERT_TRUE(Win());
    Press("Main");
    ASSERT_EQ(Current(), &rating().promptState);
    rating().CloseButton().Click();
    EXPECT_EQ(Current(), &flow().states.mainState);
    // The same level again (a replay from the command line's level, say).
    project().levels.currentLevel.SetValue(2);
    ASSERT_TRUE(Win());
    Press("Main");
    EXPECT_EQ(Current(), &flow().states.mainState);
    EXPECT_EQ(announced, 1);
}

// As shipped, without any remote configuration: some early level asks, and every
// listed level comes after the tutorial.
TEST_F(RatingFlowTest, TheShippedSettingsAskForARatingAtAnEarlyLevel)
{
    ASSERT_FALSE(shippedLevels.empty());
    EXPECT_TRUE(std::is_sorted(shippedLevels.begin(), shippedLevels.end()));
    EXPECT_GT(shippedLevels.front(), 1);
    EXPECT_LE(shippedLevels.front(), 10);
    project().flowData.reviewLevels.SetValue(shippedLevels);
    // On the main screen, once the launch's own level has been set.
    ASSERT_TRUE(vistrel::testing::FramesUntil(
        *program, [&] { return Current() == &flow().states.mainState; }, RatingFrameLimit,
        [](Program& running) { return running.Frame(); }));
    project().levels.currentLevel.SetValue(shippedLevels.front());
    ASSERT_TRUE(Win());
    Press("Continue");
    EXPECT_EQ(Current(), &rating().promptState);
}

} // namespace
