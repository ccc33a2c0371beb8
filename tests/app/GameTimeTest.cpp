// The level's countdown is game time: it stands while the window is in the taskbar and
// while any popup is over the level (a notice, the hint shop, a question), and runs on
// once the player is back on the board. A script's waits are the program's own time, so
// a script goes on, and can close a full-screen ad, while the game's time stands.

#include "FlowSteps.h"
#include "app/InputScript.h"
#include "app/Program.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/io/TempFolder.h"
#include "engine/scene/Button.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "framework/ui/UIBehaviour_GenericPopup.h"
#include "game/ads/DemoAdScreen.h"
#include "game/economy/hints/HintManager.h"
#include "game/economy/hints/HintManagerDisplay.h"
#include "game/gameplay/GameScreen.h"
#include "game/gameplay/LevelUI.h"
#include "game/gameplay/TimeManager.h"
#include "game/levels/LevelManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

using namespace vistrel;

namespace {

constexpr int FramesPerSecond = 60;

// Public: the cases' own steps are written against it.
class GameTimeTest : public ::testing::Test {
public:
    void Launch(LaunchOptions options)
    {
        options.headless = true;
        options.dataDir = (data.Path() / "data").string();
        program = std::make_unique<Program>(std::move(options));
        ASSERT_TRUE(program->Start().Ok());
        ASSERT_NE(project().playFlow, nullptr);
    }
    // Through the main screen's play control, up to the level with nothing over it.
    bool UntilPlaying(int limit = 20 * FramesPerSecond)
    {
        return FramesUntil([&] { return flow().Playing(); }, limit);
    }
    bool FramesUntil(const std::function<bool()>& done, int limit = 20 * FramesPerSecond)
    {
        return vistrel::testing::FramesUntil(*program, done, limit);
    }
    void Seconds(double seconds)
    {
        vistrel::testing::Frames(*program, int(seconds * FramesPerSecond));
    }
    void Tap(Node& node)
    {
        ASSERT_TRUE(vistrel::testing::Tap(*program, node));
        program->Frame();
    }
    Node& Find(const std::string& path)
    {
        Node* node = program->GetScene().Find(path);
        EXPECT_NE(node, nullptr) << path;
        return node ? *node : program->GetScene().Root(0);
    }
    void PressHintButton() { Tap(*screen().HintButton().GetNode().Find("Face")); }

    Project& project() { return *program->GetProject(); }
    ProjectFlow& flow() { return *project().playFlow; }
    GameScreen& screen() { return *flow().Screen(); }
    TimeManager& countdown() { return project().play.timeManager; }
    UIStateBase* Current() { return project().ui.CurrentState(); }

    TempFolder data;
    std::unique_ptr<Program> program;
};

} // namespace

// The bug report's own steps: level 5, play, four seconds in the window goes to the
// taskbar for thirty seconds; the countdown shows after it what it showed before.
TEST_F(GameTimeTest, AScriptedMinimizeStandsTheCountdownUntilTheWindowIsBack)
{
    std::filesystem::path script = data.Path() / "minimize.txt";
    std::ofstream(script) << "wait 3\ntap 540 1380\nwait 4\nminimize\nwait 30\nrestore\n";
    LaunchOptions options;
    options.level = 5;
    options.script = script.string();
    Launch(options);

    ASSERT_TRUE(FramesUntil([&] { return program->Lifecycle().Paused(); }));
    ASSERT_TRUE(flow().Playing()) << "minimized in the middle of the level";
    const float before = countdown().TimePassed();
    const int left = countdown().GetRemainingTimeAsInt();
    int minimized = 0;
    for (; program->Lifecycle().Paused() && minimized < 40 * FramesPerSecond; ++minimized)
        program->Frame();
    EXPECT_NEAR(minimized, 30 * FramesPerSecond, 5) << "the script's wait ran in the taskbar";
    EXPECT_EQ(countdown().TimePassed(), before);
    EXPECT_EQ(countdown().GetRemainingTimeAsInt(), left);

    Seconds(3);
    EXPECT_LE(countdown().GetRemainingTimeAsInt(), left - 2) << "running again once restored";
}

// Each popup that can come over a level holds its countdown while it is up, and closing
// it lets the countdown run again; the generic notice stands for any popup added later.
TEST_F(GameTimeTest, EveryPopupOverTheLevelStandsTheCountdownWhileItIsUp)
{
    struct Case {
        const char* name;
        const char* ads;
        // Opens the popup over the level; returns its state.
        std::function<UIStateBase*(GameTimeTest&)> open;
        // The control that closes it.
        std::function<Node&(GameTimeTest&)> close;
    };
    auto control = [](const char* path) {
        return [path](GameTimeTest& t) -> Node& { return t.Find(path); };
    };
    const Case cases[] = {
        {"no connection", "offline",
            [](GameTimeTest& t) {
                t.project().economy.hintManager.SetHints(0);
                t.PressHintButton();
                return &t.screen().noInternetPopup;
            },
            control("NoInternetPopup/Content/Card/Ok")},
        {"no video", "nofill",
            [](GameTimeTest& t) {
                t.project().economy.hintManager.SetHints(0);
                t.PressHintButton();
                return &t.screen().noAdPopup;
            },
            control("NoAdPopup/Content/Card/Ok")},
        // The shop follows a find lit by a hint a video paid for, every few such finds.
        {"hint shop", "fill",
            [](GameTimeTest& t) -> UIStateBase* {
                Project& project = t.project();
                project.flowData.hintsCounter.SetValue(
                    project.flowData.hintsPopupFrequency.Value() - 1);
                project.economy.hintManager.SetHints(0);
                t.PressHintButton();
                DemoAdScreen& ad = *project.adScreen;
                if (!t.FramesUntil([&] { return ad.CloseControl().ActiveSelf(); }, 40 * 60))
                    return nullptr;
                t.Tap(ad.CloseControl());
                LevelUI& board = t.screen().Board().levelUI;
                if (!t.FramesUntil([&] { return board.ShowingHint(); }))
                    return nullptr;
                t.Seconds(0.5);
                t.Tap(board.PrimaryMarker(board.HintMarkerID()).GetNode());
                return &t.flow().states.shopHintsOnly;
            },
            control("HintShop/Content/Card/Close")},
        {"a notice", "nofill",
            [](GameTimeTest& t) {
                t.project().popupEvent.Invoke("no_reward_title", "no_reward_desc",
                    {GenericPopupButton("sys_generic_ok", {}, GenericButtonColor::Green)});
                return &t.project().genericPopupState;
            },
            [](GameTimeTest& t) -> Node& {
                return t.project().genericPopup->ButtonAt(0).GetNode();
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.reset();
        LaunchOptions options;
        options.level = 2;
        options.ads = c.ads;
        Launch(options);
        ASSERT_TRUE(UntilPlaying());
        Seconds(1);
        UIStateBase* popup = c.open(*this);
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(FramesUntil([&] { return Current() == popup; }));
        const float before = countdown().TimePassed();
        Seconds(10);
        EXPECT_EQ(Current(), popup);
        EXPECT_EQ(countdown().TimePassed(), before) << "the countdown ran under the popup";

        Tap(c.close(*this));
        ASSERT_TRUE(FramesUntil([&] { return flow().Playing(); }, 2 * FramesPerSecond));
        Seconds(3);
        EXPECT_GE(countdown().TimePassed(), before + 2) << "running again once it closed";
    }
}

// A full-screen video stands the game's time; the script's wait runs on, and its tap
// closes the video once the video may be closed.
TEST_F(GameTimeTest, AScriptWaitsOnTheProgramsClockAndClosesAFullScreenAd)
{
    std::filesystem::path script = data.Path() / "close-ad.txt";
    // The video's close control sits in the top right corner.
    std::ofstream(script) << "wait 32\ntap 970 90\n";
    LaunchOptions options;
    options.level = 2;
    options.ads = "fill";
    options.script = script.string();
    Launch(options);
    ASSERT_TRUE(UntilPlaying());
    HintManager& hints = project().economy.hintManager;
    hints.SetHints(0);
    PressHintButton();
    DemoAdScreen& ad = *project().adScreen;
    ASSERT_TRUE(FramesUntil([&] { return ad.AdShown(); }));
    const float before = countdown().TimePassed();

    ASSERT_TRUE(FramesUntil([&] { return !ad.AdShown(); }, 40 * FramesPerSecond))
        << "the script never closed the video";
    EXPECT_TRUE(program->GetScript()->Finished());
    EXPECT_EQ(countdown().TimePassed(), before) << "game time stood under the video";
    EXPECT_TRUE(FramesUntil([&] { return screen().Board().levelUI.ShowingHint(); }))
        << "the watched video paid for a hint";
}
