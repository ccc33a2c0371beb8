// The back key on each screen around a level, through the real program: Escape and the
// phone's back key, sent as SDL's own events, press the way out a player expects (the
// popup's close, its way home, or its "no" to an offer), and nothing where leaving makes
// no sense (the loading screen, which goes on into the level).

#include "FlowSteps.h"
#include "app/Program.h"
#include "app/ProgramSteps.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/io/TempFolder.h"
#include "engine/scene/Button.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "framework/ads/DemoAdNetwork.h"
#include "framework/ui/UIBehaviour_GenericPopup.h"
#include "game/flow/UIManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameScreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace vistrel;

namespace {

constexpr int BackKeyFrameLimit = 900;

class FlowBackKeyTest;

struct BackCase {
    const char* screen;
    // Gets the screen up; false when the program did not get there.
    std::function<bool(FlowBackKeyTest&)> open;
    // Where one back press leads.
    std::function<UIStateBase*(FlowBackKeyTest&)> after;
    // The screenshot of the screen, taken on the first round.
    const char* screenshot = nullptr;
};

// Public: the table's entries drive it.
class FlowBackKeyTest : public ::testing::Test {
public:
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
    }

    bool FramesUntil(const std::function<bool()>& done, int limit = BackKeyFrameLimit)
    {
        return vistrel::testing::FramesUntil(*program, done, limit);
    }
    void Frames(int count) { vistrel::testing::Frames(*program, count); }
    // Through the main screen's play control into an attempt, past the screen's fade-in.
    bool Play()
    {
        // Whatever the last round left up, home first.
        if (project().ui.CurrentState() != &states().mainState && flow().Screen()
            && !flow().Playing()) {
            flow().Flow().ClosePopus();
            flow().Flow().ShowMainState();
        }
        if (!FramesUntil([&] { return flow().Screen() && flow().Playing(); }))
            return false;
        Frames(40);
        return true;
    }
    bool OnMain()
    {
        if (!Play())
            return false;
        flow().Flow().ClosePopus();
        flow().Flow().ShowMainState();
        Frames(40);
        return true;
    }

    Project& project() { return *program->GetProject(); }
    ProjectFlow& flow() { return *project().playFlow; }
    FlowStates& states() { return flow().states; }
    GameScreen& screen() { return *flow().Screen(); }
    UIStateBase* Current() { return project().ui.CurrentState(); }

    // Both keys in turn, the screen opened afresh for each.
    void Run(const BackCase& c)
    {
        for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
            SCOPED_TRACE(std::string(c.screen) + (key == SDLK_ESCAPE ? ", Escape" : ", back key"));
            ASSERT_TRUE(c.open(*this));
            if (c.screenshot && key == SDLK_ESCAPE)
                vistrel::testing::SaveScreenshot(*program, c.screenshot);
            UIStateBase* expected = c.after(*this);
            vistrel::testing::PressKey(*program, key);
            EXPECT_EQ(Current(), expected)
                << "now " << (Current() ? Current()->Name() : std::string("none"));
            EXPECT_NE(Current(), &project().genericPopupState) << "no quit question as well";
            Frames(40);
            if (expected != &states().mainState)
                continue;
            // Home, the main screen's own back key answers: the exit question.
            vistrel::testing::PressKey(*program, key);
            EXPECT_EQ(Current(), &project().genericPopupState);
            if (Current() == &project().genericPopupState)
                project().genericPopup->ButtonAt(1).Click();
            EXPECT_EQ(Current(), &states().mainState);
            Frames(40);
        }
    }

    using State = UIStateBase& (*)(FlowBackKeyTest&);
    // Into an attempt, then `state` over it.
    static std::function<bool(FlowBackKeyTest&)> OverGame(State state)
    {
        return [state](FlowBackKeyTest& test) {
            if (!test.Play())
                return false;
            state(test).Activate();
            test.Frames(40);
            return true;
        };
    }
    static std::function<bool(FlowBackKeyTest&)> OverMain(State state)
    {
        return [state](FlowBackKeyTest& test) {
            if (!test.OnMain())
                return false;
            state(test).Activate();
            test.Frames(40);
            return true;
        };
    }
    static UIStateBase* Main(FlowBackKeyTest& test) { return &test.states().mainState; }
    static UIStateBase* Game(FlowBackKeyTest& test) { return &test.screen().state; }

    TempFolder data;
    std::unique_ptr<Program> program;
};

TEST_F(FlowBackKeyTest, EachScreenAroundALevelHasItsWayBack)
{
    const BackCase cases[] = {
        {"win",
            [](FlowBackKeyTest& test) {
                if (!test.Play())
                    return false;
                test.screen().Game().WinGame();
                if (!test.FramesUntil([&] { return test.Current() == &test.states().winState; }))
                    return false;
                test.Frames(40);
                return true;
            },
            Main, "win-popup.png"},
        {"level failed",
            [](FlowBackKeyTest& test) {
                if (!test.Play())
                    return false;
                test.flow().Flow().LevelFailed();
                test.Frames(40);
                return test.Current() == &test.states().levelFailedState;
            },
            Main, "level-failed-popup.png"},
        {"no lives", OverGame([](FlowBackKeyTest& test) -> UIStateBase& {
             return test.states().noLivesState;
         }),
            Main},
        {"life refill offer", OverMain([](FlowBackKeyTest& test) -> UIStateBase& {
             return test.states().lifeRefillState;
         }),
            Main, "life-refill-popup.png"},
        {"no connection", OverMain([](FlowBackKeyTest& test) -> UIStateBase& {
             return test.states().noConnectionState;
         }),
            Main, "no-connection-popup.png"},
        {"hint shop", OverGame([](FlowBackKeyTest& test) -> UIStateBase& {
             return test.states().shopHintsOnly;
         }),
            Game},
        // Back declines the revive: the level is failed.
        {"revive offer", OverGame([](FlowBackKeyTest& test) -> UIStateBase& {
             return test.screen().revivePopup;
         }),
            [](FlowBackKeyTest& test) -> UIStateBase* { return &test.states().levelFailedState; },
            "revive-popup.png"},
        // Back to whoever asked for the video.
        {"no video",
            [](FlowBackKeyTest& test) {
                if (!test.Play())
                    return false;
                test.screen().revivePopup.Activate();
                test.Frames(40);
                test.screen().noAdPopup.Activate();
                test.Frames(40);
                return true;
            },
            [](FlowBackKeyTest& test) -> UIStateBase* { return &test.screen().revivePopup; }},
        {"no internet", OverGame([](FlowBackKeyTest& test) -> UIStateBase& {
             return test.screen().noInternetPopup;
         }),
            Game},
        // The level is on its way in: the back key neither stops it nor asks to quit.
        {"loading screen",
            [](FlowBackKeyTest& test) {
                if (!test.OnMain())
                    return false;
                test.flow().Flow().OnPlayButtonPressed();
                test.Frames(20);
                return test.Current() == &test.states().loadingState;
            },
            [](FlowBackKeyTest& test) -> UIStateBase* { return &test.states().loadingState; }},
        // With the last life lost it offers the refill instead; back still goes home. Last:
        // it leaves the player without lives.
        {"level failed, out of lives",
            [](FlowBackKeyTest& test) {
                // The last life, also on the second round after the first took it.
                test.project().economy.lives.SetValue(1);
                if (!test.Play())
                    return false;
                test.flow().Flow().LevelFailed();
                test.Frames(40);
                return test.Current() == &test.states().levelFailedState
                    && test.program->GetScene()
                           .Find("LevelFailedPopup/Content/Card/OutOfLives/Refill")
                           ->ActiveInHierarchy();
            },
            Main, "level-failed-no-lives-popup.png"},
    };
    for (const BackCase& c : cases) {
        Run(c);
        if (HasFatalFailure())
            return;
    }
}

// A refill from the offer on the main screen: once the video has paid out, the offer
// closes, a confirmation over the main screen says how many lives there are, and its
// OK (or the back key) leaves the main screen current, with the lives full.
TEST_F(FlowBackKeyTest, ARewardedRefillFromTheOfferClosesIt)
{
    LaunchOptions options;
    options.level = 2;
    options.ads = "fill";
    options.headless = true;
    options.dataDir = (data.Path() / "fill").string();
    program.reset();
    program = std::make_unique<Program>(std::move(options));
    ASSERT_TRUE(program->Start().Ok());
    ASSERT_TRUE(OnMain());
    project().economy.lifeManager.RemoveLives(project().economy.lifeManager.GetLivesAsInt());
    flow().Flow().OnPlayButtonPressed();
    ASSERT_EQ(Current(), &states().lifeRefillState);
    Frames(40);
    Node* refill = program->GetScene().Find("LifeRefillPopup/Content/Card/Refill");
    ASSERT_NE(refill, nullptr);
    refill->GetComponent<Button>()->Click();
    ASSERT_TRUE(FramesUntil([&] {
        const DemoAdNetwork::ShownAd* ad = project().ads.adNetwork.Showing();
        return ad && ad->rewardEarned;
    }));
    project().ads.adNetwork.Close();
    ASSERT_TRUE(FramesUntil([&] { return Current() != &states().lifeRefillState; }, 120));
    ASSERT_EQ(Current(), &project().genericPopupState);
    EXPECT_EQ(project().genericPopup->_description->GetText(),
        project().localization.Localize("lives_refilled_desc", TextCase::AsIs, {5}));
    EXPECT_EQ(project().ui.LastScreen(), &states().mainState);
    Frames(40);
    vistrel::testing::PressKey(*program, SDLK_ESCAPE);
    EXPECT_EQ(Current(), &states().mainState);
    EXPECT_GT(project().economy.lifeManager.GetLivesAsInt(), 0);
    EXPECT_FALSE(flow().Playing()) << "nothing loads until play is pressed";
}

} // namespace
