// Input scripts: what a script's text may say, and a script played through the program
// reaching the game screen the way a player's input does.

#include "app/InputScript.h"
#include "FlowSteps.h"
#include "app/Program.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/io/TempFolder.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/economy/hints/HintManager.h"
#include "game/gameplay/GameScreen.h"
#include "game/gameplay/ImageGestureDisplay.h"
#include "game/levels/LevelManager.h"
#include "support/TestFifo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <utility>

using namespace vistrel;

namespace {

using Kind = ScriptStep::Kind;
using vistrel::testing::TestFifo;
using Place = ScriptStep::Place;

TEST(InputScriptTest, ReadsEveryStepWithItsLineSkippingBlanksAndComments)
{
    // The last line starts with a tab and ends in \r\n, so it passes only if the parser strips
    // both around the word.
    auto steps = InputScript::Parse("# warm up\n"
                                    "wait 1.5\n"
                                    "\n"
                                    "tap 940 120   # the hint button\n"
                                    "drag 540 600 300 600\n"
                                    "pinch 540 590 60 180 0.5\n"
                                    "\tback\r\n");
    ASSERT_TRUE(steps.Ok()) << steps.ErrorMessage();
    // Fatal, because the checks below index up to s[4].
    ASSERT_EQ(steps->size(), 5u);
    const std::vector<ScriptStep>& s = *steps;
    EXPECT_EQ(s[0].kind, Kind::Wait);
    EXPECT_DOUBLE_EQ(s[0].seconds, 1.5);
    EXPECT_EQ(s[0].line, 2);
    EXPECT_EQ(s[1].kind, Kind::Tap);
    EXPECT_EQ(s[1].from, (Vector2{940, 120}));
    EXPECT_EQ(s[1].line, 4);
    EXPECT_EQ(s[2].kind, Kind::Drag);
    EXPECT_EQ(s[2].to, (Vector2{300, 600}));
    // The drag gives only its four coordinates, so its duration falls back to the default, while
    // the pinch below names its own as the last number.
    EXPECT_DOUBLE_EQ(s[2].seconds, InputScript::DefaultGestureSeconds);
    EXPECT_EQ(s[3].kind, Kind::Pinch);
    EXPECT_FLOAT_EQ(s[3].fromSpread, 60);
    EXPECT_FLOAT_EQ(s[3].toSpread, 180);
    EXPECT_DOUBLE_EQ(s[3].seconds, 0.5);
    EXPECT_EQ(s[4].kind, Kind::Back);
    EXPECT_EQ(s[4].line, 7);
}

TEST(InputScriptTest, APositionAfterUpperOrLowerIsOnThatPicture)
{
    auto steps = InputScript::Parse("tap 940 120\n"
                                    "tap lower 520 390\n"
                                    "drag upper 100 200 300 200 0.5\n"
                                    "pinch lower 520 390 40 120\n");
    ASSERT_TRUE(steps.Ok()) << steps.ErrorMessage();
    ASSERT_EQ(steps->size(), 4u);
    const std::vector<ScriptStep>& s = *steps;
    // Without a picture word the position is on the canvas. The word only shifts the numbers along
    // by one, so the drag below still reads its optional seconds after four coordinates.
    EXPECT_EQ(s[0].place, Place::Canvas);
    EXPECT_EQ(s[1].place, Place::LowerPicture);
    EXPECT_EQ(s[1].from, (Vector2{520, 390}));
    EXPECT_EQ(s[2].place, Place::UpperPicture);
    EXPECT_EQ(s[2].to, (Vector2{300, 200}));
    EXPECT_DOUBLE_EQ(s[2].seconds, 0.5);
    EXPECT_EQ(s[3].place, Place::LowerPicture);
    EXPECT_FLOAT_EQ(s[3].toSpread, 120);
}

TEST(InputScriptTest, ABadLineIsRefusedWithItsNumberAndWhy)
{
    struct Case {
        const char* text;
        // Compared whole, so rewording a message in the parser means changing its row here as
        // well.
        const char* message;
    };
    // A picture word counts only directly after the step. "tap lower 10" is thus left with one
    // number and fails on the count, while "tap middle 10" has two words where two numbers belong
    // and fails on the first. The range rows hold numbers that a double can store but a float,
    // which ends near 3.4e38, cannot; -1e300 is reported as out of range, not as a negative
    // spread.
    const Case cases[] = {
        {"wait 1\njump 3 4",
            "line 2: unknown step 'jump' (wait, tap, drag, pinch, back, minimize or restore)"},
        {"tap 10", "line 1: expected tap [upper|lower] X Y"},
        {"tap 10 20 30", "line 1: expected tap [upper|lower] X Y"},
        {"tap lower 10", "line 1: expected tap [upper|lower] X Y"},
        {"tap upper", "line 1: expected tap [upper|lower] X Y"},
        {"tap middle 10", "line 1: 'middle' is not a number"},
        {"tap 10 upper", "line 1: 'upper' is not a number"},
        {"drag 1 2 3", "line 1: expected drag [upper|lower] X1 Y1 X2 Y2 [SECONDS]"},
        {"back upper", "line 1: expected back"},
        {"wait lower 1", "line 1: expected wait SECONDS"},
        {"tap ten 20", "line 1: 'ten' is not a number"},
        {"tap 10 20px", "line 1: '20px' is not a number"},
        {"drag 1 251e39 7 8", "line 1: '251e39' is out of range"},
        {"pinch 5 5 10 -1e300", "line 1: '-1e300' is out of range"},
        {"wait -1", "line 1: seconds cannot be negative"},
        {"pinch 5 5 -10 20", "line 1: a pinch's spreads cannot be negative"},
        {"back now", "line 1: expected back"},
        {"minimize 1", "line 1: expected minimize"},
        {"restore upper", "line 1: expected restore"},
    };
    for (const Case& c : cases) {
        auto steps = InputScript::Parse(c.text);
        EXPECT_FALSE(steps.Ok()) << c.text;
        EXPECT_EQ(steps.ErrorMessage(), c.message);
    }
}

// Each test gets a fresh fixture and so a folder of its own; scripts and the programs' data both
// live under it.
class InputScriptRunTest : public ::testing::Test {
protected:
    std::filesystem::path Write(const char* text)
    {
        // One fixed name, so a second call replaces the text that a path returned earlier leads
        // to.
        std::filesystem::path path = data.Path() / "input.txt";
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // a program opens the file.
        std::ofstream(path) << text;
        return path;
    }
    LaunchOptions Options(const std::filesystem::path& script)
    {
        LaunchOptions options;
        options.headless = true;
        options.level = 2;
        // The same folder on every call. Programs alive at the same time, or ones that must not
        // see each other's saved data, need dataDir changed by the caller.
        options.dataDir = (data.Path() / "data").string();
        options.script = script.string();
        return options;
    }
    // A tap on the main screen's play control, in the script's canvas positions, at the
    // window shape `options` opens (the screen is laid out for it).
    std::string TapPlay(LaunchOptions options)
    {
        options.script.clear();
        // A separate folder keeps whatever this measuring run saves away from the run the script
        // is meant for. The options are a copy, so the caller's stay as they were.
        options.dataDir += "-layout";
        Program program(std::move(options));
        EXPECT_TRUE(program.Start().Ok());
        Project& project = *program.GetProject();
        for (int frame = 0;
             frame < 600 && project.ui.CurrentState() != &project.playFlow->states.mainState;
             ++frame)
            program.Frame();
        program.Frame();
        Node* play = program.GetScene().Find("MainScreen/Content/LevelCard/Play");
        EXPECT_NE(play, nullptr);
        // The ASSERT macros need a function returning void, so a missing node is recorded by the
        // EXPECT above and left by hand here.
        if (!play)
            return "";
        Vector2 screen = program.GetScene().ScreenSize();
        // The control's offset from the middle of the window, in window pixels with y upwards.
        Vector2 at = play->Transform().LocalToScreen({0, 0}) - screen / 2;
        // The smaller ratio lets the whole 1080 by 1920 canvas fit: a 540x1260 window gives
        // min(0.5, 0.656) = 0.5, and 1280x720 gives min(1.185, 0.375) = 0.375.
        float scale = std::min(screen.x / 1080, screen.y / 1920);
        // Script positions run from the canvas's top left with y downwards, so its middle is 540
        // 960 and y is subtracted. At scale 0.5, a control 100 pixels right of the middle and 50
        // above it becomes "tap 740 860".
        return "tap " + std::to_string(540 + at.x / scale) + " "
            + std::to_string(960 - at.y / scale) + "  # the main screen's play control\n";
    }
    TempFolder data;
};

TEST_F(InputScriptRunTest, TapsAndPinchesReachTheGameScreen)
{
    std::string play = TapPlay(Options({}));
    Program program(Options(Write(("wait 1\n" + play
        + "wait 3\n"
          "tap 940 120      # the hint button\n"
          "wait 0.5\n"
          "pinch 540 590 80 220\n")
                                      .c_str())));
    ASSERT_TRUE(program.Start().Ok());
    Project& project = *program.GetProject();
    // The frame limit ends a run whose script never finishes; the assertion after the loop tells
    // the two endings apart.
    for (int frame = 0; frame < 600 && !program.GetScript()->Finished(); ++frame) {
        program.Frame();
        program.Http().WaitForActivity(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(program.GetScript()->Finished());
    // Checked before the game screen is used through Screen() below.
    ASSERT_TRUE(project.playFlow->Playing());
    // The hint count shows that the tap arrived, the zoom that the pinch did. Spreading from 80 to
    // 220 is a factor of 2.75, so 1.2 leaves a wide margin.
    EXPECT_EQ(project.economy.hintManager.HintCount(), 2);
    EXPECT_GT(project.playFlow->Screen()->Board().upperPicture.GetZoom(), 1.2f);
}

// The first two differences of level 2, in its own picture units, read off a run.
std::pair<Vector2, Vector2> LevelTwoDifferences(LaunchOptions options)
{
    // No script plays here; FrameTowardsPlay below takes the program to the level instead.
    options.script.clear();
    Program program(std::move(options));
    EXPECT_TRUE(program.Start().Ok());
    Project& project = *program.GetProject();
    for (int frame = 0; frame < 600 && !project.playFlow->Playing(); ++frame) {
        vistrel::testing::FrameTowardsPlay(program);
        program.Http().WaitForActivity(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(project.playFlow->Playing());
    return {project.levels.levelManager.DifferencePosition(0),
        project.levels.levelManager.DifferencePosition(1)};
}

TEST_F(InputScriptRunTest, PicturePositionsHitTheirDifferenceAtAnyWindowShape)
{
    // Measured once, at the default window: picture units do not depend on the window, so the same
    // numbers must serve both shapes below.
    auto [first, second] = LevelTwoDifferences(Options({}));
    // One on each picture; tall and wide windows lay the board out differently, where
    // the same canvas position would land elsewhere.
    std::string steps = "wait 3\n"
                        "tap upper "
        + std::to_string(first.x) + " " + std::to_string(first.y)
        + "\n"
          "wait 0.5\n"
          "tap lower "
        + std::to_string(second.x) + " " + std::to_string(second.y) + "\n";
    for (WindowSize window : {WindowSize{540, 1260}, WindowSize{1280, 720}}) {
        SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
        LaunchOptions options = Options({});
        options.window = window;
        // Each shape gets its own folder, so differences found at the first cannot count at the
        // second. Window and folder must be set before TapPlay copies the options, as it lays out
        // the main screen for that window.
        options.dataDir = (data.Path() / ("data-" + std::to_string(window.width))).string();
        options.script = Write(("wait 1\n" + TapPlay(options) + steps).c_str()).string();
        Program program(std::move(options));
        ASSERT_TRUE(program.Start().Ok());
        Project& project = *program.GetProject();
        for (int frame = 0; frame < 600 && !program.GetScript()->Finished(); ++frame) {
            program.Frame();
            program.Http().WaitForActivity(std::chrono::milliseconds(1));
        }
        // The script can finish on the frame of its last tap; these extra frames let the game act
        // on it before the results are read.
        for (int frame = 0; frame < 10; ++frame)
            program.Frame();
        ASSERT_TRUE(program.GetScript()->Finished());
        EXPECT_TRUE(project.levels.levelManager.IsDifferenceFound(0));
        EXPECT_TRUE(project.levels.levelManager.IsDifferenceFound(1));
        // Exactly two: neither tap may have hit a further difference.
        EXPECT_EQ(project.levels.levelManager.CurrentFoundDifferenceCount(), 2);
    }
}

// Nothing but a regular file of at most MaxScriptBytes is read: a FIFO nobody writes to
// would hold the start for ever, and /dev/zero would fill memory.
TEST_F(InputScriptRunTest, AMissingOrBadScriptStopsTheStartWithAMessage)
{
    TestFifo fifo(data.Path() / "fifo.txt");
    const std::filesystem::path huge = data.Path() / "huge.txt";
    std::ofstream(huge).close();
    // Grows the empty file to 16 times the limit, 16777216 bytes, without writing its content from
    // here.
    std::filesystem::resize_file(huge, 16 * InputScript::MaxScriptBytes);
    const std::string missing = (data.Path() / "nowhere.txt").string();
    struct Case {
        std::filesystem::path script;
        // Only a part of the message, looked for with find, so the text around it may differ from
        // row to row.
        std::string said;
    };
    const Case cases[] = {
        {missing, "--script: cannot read the input script: " + missing + " does not exist"},
        {fifo.Path(), fifo.Path().string() + " is not a regular file (a FIFO)"},
        {"/dev/zero", "/dev/zero is not a regular file (a character device)"},
        {huge, huge.string() + " is larger than the limit of 1048576 bytes"},
        {Write("tap 1 2\nwave 3\n"), "line 2: unknown step 'wave'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.string());
        // One after the other: a program keeps its data folder until it goes.
        Program program(Options(c.script));
        Result<void> started = program.Start();
        ASSERT_FALSE(started.Ok());
        EXPECT_NE(started.ErrorMessage().find(c.said), std::string::npos) << started.ErrorMessage();
    }
    // Asked after the loop, once the start with the FIFO has returned: a refusal alone would not
    // show that it came without waiting.
    EXPECT_FALSE(fifo.HadToRelease()) << "the start waited on the FIFO";
}

} // namespace
