#include "app/Program.h"
#include "app/AssetFolder.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/io/TempFolder.h"
#include "engine/render/PngFile.h"
#include "engine/render/Theme.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Component.h"
#include "engine/scene/PointerEvent.h"
#include "engine/scene/Text.h"
#include "engine/tween/SceneTweens.h"
#include "framework/ui/UIBehaviour_GenericPopup.h"
#include "support/TestFifo.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace vistrel;
using vistrel::testing::TestFifo;

namespace {

// Every run keeps its saved game and logs in the test's own folder, never the user's
// and never another test's: tests run side by side, and a data folder takes one copy of
// the game at a time.
LaunchOptions TestOptions()
{
    static TempFolder data;
    LaunchOptions options;
    options.playLevels = false;
    options.dataDir = (data.Path() / "data").string();
    return options;
}

} // namespace

namespace {

class PressRecorder : public Component {
public:
    PressRecorder(Node& node, std::vector<Vector2>& presses)
        : Component(node)
        , _presses(presses)
    {
    }
    bool IsRaycastTarget() const override { return true; }
    uint32_t PointerHandlers() const override { return HandlesPointerDown; }
    void OnPointerDown(PointerEvent& e) override { _presses.push_back(e.position); }

private:
    std::vector<Vector2>& _presses;
};

SDL_Event Press(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    event.button.x = x;
    event.button.y = y;
    return event;
}

} // namespace

// Two copies on one saved game would each overwrite the other's progress: the second is
// turned away, before it opens a window or the store, until the first has ended.
TEST(ProgramTest, SecondCopyOnOneDataFolderIsRefusedUntilTheFirstEnds)
{
    TempFolder data;
    LaunchOptions options = TestOptions();
    options.headless = true;
    options.dataDir = (data.Path() / "data").string();
    auto first = std::make_unique<Program>(options);
    ASSERT_TRUE(first->Start().Ok());
    ASSERT_NE(first->GetProject(), nullptr);
    {
        Program second(options);
        Result<void> started = second.Start();
        ASSERT_FALSE(started);
        EXPECT_NE(started.ErrorMessage().find("another copy"), std::string::npos)
            << started.ErrorMessage();
        EXPECT_NE(started.ErrorMessage().find(options.dataDir), std::string::npos)
            << started.ErrorMessage();
        EXPECT_EQ(second.GetProject(), nullptr);
    }
    // The first one plays and saves on.
    EXPECT_TRUE(first->Frame());
    EXPECT_TRUE(first->GetProject()->StoreProblem().empty());
    first.reset();

    Program next(options);
    ASSERT_TRUE(next.Start().Ok());
    ASSERT_NE(next.GetProject(), nullptr);
    EXPECT_TRUE(next.GetProject()->StoreProblem().empty());
}

// The headless window: the dummy video driver and the software renderer.
TEST(ProgramTest, PolledEventsReachTheSceneAndAQuitEndsTheLoop)
{
    LaunchOptions options = TestOptions();
    options.headless = true;
    Program program(options);
    ASSERT_TRUE(program.Start().Ok());
    Scene& scene = program.GetScene();
    // The scene measures the renderer's output, not its own default.
    Vector2 screen = scene.ScreenSize();
    EXPECT_EQ(screen, Vector2(540, 960));
    EXPECT_EQ(program.Input().Metrics().OutputPixels(), screen);

    std::vector<Vector2> presses;
    Node& root = scene.CreateRoot("ui");
    root.AddComponent<Canvas>();
    Node& area = root.CreateChild("area");
    area.Transform().SetSize({5000, 5000});
    area.AddComponent<PressRecorder>(presses);

    SDL_Event press = Press(10, 20);
    SDL_PushEvent(&press);
    EXPECT_TRUE(program.Frame());
    Vector2 perPoint = program.Input().Metrics().PixelsPerPoint();
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0], Vector2(10 * perPoint.x, screen.y - 20 * perPoint.y));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(program.Frame());
    EXPECT_TRUE(program.Lifecycle().QuitRequested());
}

TEST(ProgramTest, TheFrameAdvancesTheTweenEngine)
{
    LaunchOptions options = TestOptions();
    options.headless = true;
    Program program(options);
    ASSERT_TRUE(program.Start().Ok());
    Node& node = program.GetScene().CreateRoot("ui");
    bool completed = false;
    // Without a duration it lands in the first frame, however long that frame took.
    program.Tweens().On(node).AnchoredX(25, 0).OnComplete([&] { completed = true; });
    EXPECT_TRUE(program.Frame());
    EXPECT_TRUE(completed);
    EXPECT_EQ(node.Transform().AnchoredPosition().x, 25);
}

namespace {

// A path in a folder of this test process's own, so two runs of the suite on one machine
// never write each other's files.
std::filesystem::path TempPath(const std::string& name)
{
    static TempFolder folder;
    return folder.Path() / name;
}

} // namespace

// The showcase as `vistrel --headless --demo-scene --frames 30 --screenshot PATH` draws
// it: the last frame as a PNG of the window's size. It is kept in the build tree
// (screenshots/demo-scene.png) for people to look at after a test run.
TEST(ProgramTest, HeadlessDemoSceneWritesItsLastFrameIntoTheBuildTree)
{
    std::filesystem::path folder = std::filesystem::path(VISTREL_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    std::filesystem::path path = folder / "demo-scene.png";
    std::filesystem::remove(path);
    LaunchOptions options = TestOptions();
    options.headless = true;
    options.demoScene = true;
    options.frames = 30;
    options.screenshot = path.string();
    Program program(options);
    ASSERT_TRUE(program.Start().Ok());
    // Headless frames take only as long as their work, so 30 of them are a blink. The
    // showcase's endless tweens are moved on by hand to the same moment every run, when
    // every easing dot is on its way across its track.
    EXPECT_TRUE(program.Frame());
    program.Tweens().Update(1.1, 1.1);
    while (program.Frame()) { }
    EXPECT_TRUE(program.ScreenshotProblem().empty()) << program.ScreenshotProblem();

    auto image = ReadPngFile(path.string());
    ASSERT_TRUE(image) << image.ErrorMessage();
    EXPECT_EQ(image->width, 540);
    EXPECT_EQ(image->height, 960);
    std::map<uint32_t, int> colours;
    for (size_t i = 0; i + 3 < image->rgba.size(); i += 4)
        ++colours[uint32_t(image->rgba[i]) << 16 | uint32_t(image->rgba[i + 1]) << 8
            | image->rgba[i + 2]];
    EXPECT_GT(colours.size(), 50u);
    // Text drawn pixel for pixel has whole pixels in exactly its colour; smeared text
    // would only have blends.
    auto exact = [](Color c) {
        auto byte = [](float v) { return uint32_t(std::lround(v * 255)); };
        return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
    };
    EXPECT_GT(colours[exact(Palette::TextDark)], 2000);
    EXPECT_GT(colours[exact(Palette::Background)], 10000);
}

// A window on SDL's dummy driver, drawn every frame it is seen as a window is, minimised
// and restored by a script's steps as a person would from the taskbar.
TEST(ProgramTest, AMinimisedWindowDrawsNothingAndARestoredOneDrawsAtOnce)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    std::filesystem::path script = TempPath("vistrel-window-script.txt");
    std::ofstream(script) << "wait 0\nminimize\nwait 0\nwait 0\nrestore\n";
    LaunchOptions options = TestOptions();
    options.demoScene = true;
    options.script = script.string();
    Program program(options);
    ASSERT_TRUE(program.Start().Ok());
    // Its software renderer's present waits for no display, so frames are slept out.
    EXPECT_EQ(program.PacingMode(), FramePacer::Mode::Paced);
    struct Step {
        bool paused;
        int64_t drawn;
    };
    // The showcase's endless tweens change every frame it is seen.
    const Step steps[] = {{false, 1}, {true, 1}, {true, 1}, {true, 1}, {false, 2}};
    for (size_t frame = 0; frame < std::size(steps); ++frame) {
        EXPECT_TRUE(program.Frame());
        EXPECT_EQ(program.Lifecycle().Paused(), steps[frame].paused) << "frame " << frame + 1;
        EXPECT_EQ(program.Presenter().FramesDrawn(), steps[frame].drawn) << "frame " << frame + 1;
    }
    std::filesystem::remove(script);
}

// The frame log of a window's run: a line for every frame, in order, saying what reached
// the screen; a frame's drawing is part of its work.
TEST(ProgramTest, TheFrameLogHasALinePerFrameSayingWhatWasShown)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    std::filesystem::path script = TempPath("vistrel-frame-log-script.txt");
    std::filesystem::path log = TempPath("vistrel-frame-log.txt");
    std::ofstream(script) << "wait 0\nminimize\nwait 0\nrestore\n";
    LaunchOptions options = TestOptions();
    options.demoScene = true;
    options.script = script.string();
    options.frameLog = log.string();
    options.frames = 4;
    {
        Program program(options);
        ASSERT_TRUE(program.Start().Ok());
        while (program.Frame()) { }
    }
    std::ifstream in(log);
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header, "# frame work_ms draw_ms shown level attempts playing");
    const char* shown[] = {"presented", "hidden", "hidden", "presented"};
    for (int frame = 1; frame <= 4; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        int64_t number = 0;
        double work = -1, draw = -1;
        std::string what;
        int level = -1, attempts = -1, playing = -1;
        ASSERT_TRUE(in >> number >> work >> draw >> what >> level >> attempts >> playing);
        EXPECT_EQ(number, frame);
        EXPECT_GE(draw, 0);
        EXPECT_GE(work, draw);
        EXPECT_EQ(what, shown[frame - 1]);
        // The showcase plays no level.
        EXPECT_EQ(level, 0);
        EXPECT_EQ(attempts, 0);
        EXPECT_EQ(playing, 0);
    }
    std::string rest;
    EXPECT_FALSE(in >> rest) << "one line a frame";
    std::filesystem::remove(script);
    std::filesystem::remove(log);
}

TEST(ProgramTest, AFrameLogThatCannotBeWrittenStopsTheStart)
{
    LaunchOptions options = TestOptions();
    options.headless = true;
    options.frameLog = "/nonexistent-folder/frames.txt";
    Program program(options);
    Result<void> started = program.Start();
    ASSERT_FALSE(started);
    EXPECT_NE(
        started.ErrorMessage().find("cannot write the frame log /nonexistent-folder/frames.txt"),
        std::string::npos)
        << started.ErrorMessage();
}

// Opening a FIFO to write waits for a reader: output given one that nothing reads is
// refused before the program starts, naming the option and the path, rather than held
// there or at its end.
TEST(ProgramTest, OutputIntoAFifoIsRefusedBeforeTheStart)
{
    TempFolder folder;
    TestFifo fifo(folder.Path() / "fifo");
    using Output = std::string LaunchOptions::*;
    const std::pair<const char*, Output> outputs[]
        = {{"--frame-log", &LaunchOptions::frameLog}, {"--screenshot", &LaunchOptions::screenshot},
            {"--analytics-log", &LaunchOptions::analyticsLog}};
    for (const auto& [option, output] : outputs) {
        SCOPED_TRACE(option);
        LaunchOptions options = TestOptions();
        options.headless = true;
        options.frames = 1;
        options.*output = fifo.Path().string();
        Program program(options);
        Result<void> started = program.Start();
        ASSERT_FALSE(started);
        EXPECT_EQ(started.ErrorMessage(),
            std::string(option) + ": " + fifo.Path().string()
                + " is a FIFO that nothing reads, so writing to it would wait");
    }
    EXPECT_FALSE(fifo.HadToRelease()) << "the start waited on the FIFO";
}

TEST(ProgramTest, HeadlessRunsAreSilentUnpacedAndReadTheBuildsAssets)
{
    LaunchOptions options = TestOptions();
    options.headless = true;
    Program program(options);
    ASSERT_TRUE(program.Start().Ok());
    EXPECT_EQ(program.GetAudio().Output(), AudioOutput::Off);
    EXPECT_EQ(program.TargetFrameRate(), 60);
    EXPECT_EQ(program.PacingMode(), FramePacer::Mode::FixedStep);
    EXPECT_EQ(program.AssetsFolder(),
        std::filesystem::weakly_canonical(std::filesystem::path(VISTREL_BINARY_DIR) / "assets"));
    EXPECT_TRUE(program.Fonts().Font("NotoSansCJK", 20));
    EXPECT_TRUE(program.Fonts().HasFamily("Jost/Jost Bold"));
    EXPECT_TRUE(program.Frame());
}

TEST(ProgramTest, AScreenshotThatCannotBeWrittenFailsTheRun)
{
    LaunchOptions options = TestOptions();
    options.headless = true;
    options.frames = 1;
    options.screenshot = "/nonexistent-folder/shot.png";
    Program program(options);
    EXPECT_EQ(program.Run(), 1);
    EXPECT_FALSE(program.ScreenshotProblem().empty());
}

// A run that ends at its frame count quits as one whose window is closed does: its
// progress is saved and copied, so a store damaged afterwards comes back as that run
// left it. A run that never quit (as after a crash) kept no copy of a game that had no
// progress before it, so the player is told the game starts afresh, never that a fresh
// game is their restored one.
TEST(ProgramTest, AStoreDamagedAfterARunComesBackFromTheCopyItsQuitKept)
{
    struct Case {
        const char* name;
        bool endsAtItsFrameCount;
        const char* titleKey;
        bool restored;
    };
    const Case cases[] = {
        {"ended at its frame count", true, "save_restored_title", true},
        {"ended without a quit", false, "save_reset_title", false},
    };
    // Enough for the built-in player to win the tutorial and the next levels.
    constexpr int64_t PlayedFrames = 1500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder data;
        LaunchOptions options;
        options.headless = true;
        options.dataDir = (data.Path() / "data").string();
        int reached = 0;
        {
            LaunchOptions played = options;
            played.autoplay = true;
            if (c.endsAtItsFrameCount)
                played.frames = PlayedFrames;
            Program run(played);
            ASSERT_TRUE(run.Start().Ok());
            int64_t frame = 0;
            while (frame < PlayedFrames && run.Frame())
                ++frame;
            // Only the counted run ends itself.
            EXPECT_EQ(frame < PlayedFrames, c.endsAtItsFrameCount);
            reached = run.GetProject()->levels.levelManager.CurrentLevelID();
        }
        ASSERT_GT(reached, 1) << "the built-in player won no level";
        std::ofstream(std::filesystem::path(options.dataDir) / "vistrel.db", std::ios::trunc)
            << "no longer a database";

        Program next(options);
        ASSERT_TRUE(next.Start().Ok());
        Project& project = *next.GetProject();
        for (int frame = 0; frame < 600 && project.ui.CurrentState() != &project.genericPopupState;
             ++frame)
            ASSERT_TRUE(next.Frame());
        ASSERT_EQ(project.ui.CurrentState(), &project.genericPopupState)
            << "no word about the save";
        EXPECT_EQ(
            project.genericPopup->_title->GetText(), project.localization.Localize(c.titleKey));
        EXPECT_EQ(project.StoreWasRestored(), c.restored);
        EXPECT_EQ(project.levels.levelManager.CurrentLevelID(), c.restored ? reached : 1);
    }
}

TEST(AssetFolderTest, AssetsAreBesideTheExecutableOrOneFolderUp)
{
    std::filesystem::path root = TempPath("vistrel-asset-folder");
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "build" / "app");
    EXPECT_FALSE(AssetFolder::Find(root / "build" / "app"));

    std::filesystem::create_directories(root / "build" / "assets" / "fonts");
    EXPECT_EQ(AssetFolder::Find(root / "build" / "app"),
        std::filesystem::weakly_canonical(root / "build" / "assets"));
    EXPECT_EQ(AssetFolder::Find(root / "build" / "app" / ""),
        std::filesystem::weakly_canonical(root / "build" / "assets"));

    std::filesystem::create_directories(root / "build" / "app" / "assets" / "fonts");
    EXPECT_EQ(AssetFolder::Find(root / "build" / "app"),
        std::filesystem::weakly_canonical(root / "build" / "app" / "assets"));
    std::filesystem::remove_all(root);
}
