// The program as a player meets it: straight into level 1 on the game screen, the three
// differences tapped through the event system win it and level 2 loads; running out of
// time offers the revive, which (with no video to show) says so, and giving up starts the
// level again. The attempt is heard too: its start, a miss, each find and the win.

#include "game/gameplay/GameScreen.h"
#include "app/InputPlan.h"
#include "app/Program.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/core/Clock.h"
#include "engine/io/KeyValueStoreSqlite.h"
#include "engine/io/StoreFiles.h"
#include "engine/io/TempFolder.h"
#include "engine/platform/PlatformLog.h"
#include "engine/platform/SdlEvents.h"
#include "engine/scene/Button.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Text.h"
#include "framework/localization/LocalizationSystem.h"
#include "framework/ui/UIBehaviour_GenericPopup.h"
#include "framework/variables/StorageSystem.h"
#include "game/economy/hints/HintManager.h"
#include "game/economy/hints/HintManagerDisplay.h"
#include "game/flow/FlowScreens.h"
#include "game/flow/LeaveLevelScreen.h"
#include "game/gameplay/ApprovalText.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/ImageGestureDisplay.h"
#include "game/gameplay/LevelUI.h"
#include "game/gameplay/ReviveScreenTimer.h"
#include "game/gameplay/TickDisplay.h"
#include "game/gameplay/TimeManager.h"
#include "game/levels/LevelDownloads.h"
#include "game/levels/LevelLoadingSupport.h"
#include "game/presentation/SoundPlayer.h"
#include "support/TestFifo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vistrel {
// Failures name the cues instead of printing their bytes.
void PrintTo(ToneCue cue, std::ostream* out)
{
    *out << ToneSynth::Name(cue);
}
} // namespace vistrel

using namespace vistrel;

namespace {

// The alpha of a node's own group (the screen's fade aside); -1 without one.
float Fade(const Node& node)
{
    const CanvasGroup* group = node.GetComponent<CanvasGroup>();
    return group ? group->Alpha() : -1;
}

class RecordedSounds final : public SoundPlayer {
public:
    void Play(ToneCue cue) override { cues.push_back(cue); }
    std::vector<ToneCue> cues;
};

// Frames are stepped by 1/60 s headless; ten seconds of game time is plenty for any step.
constexpr int ScreenFrameLimit = 600;

class GameScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!launchedByTest) {
            // Level 2: the first level is the tutorial, played without a countdown.
            LaunchOptions options;
            options.level = 2;
            // No video is ever available here: the ads' own tests choose their outcomes.
            options.ads = "nofill";
            Launch(options);
        }
    }
    // A headless run in this test's own folder, up to the systems being ready.
    void Launch(LaunchOptions options)
    {
        options.headless = true;
        options.dataDir = (data.Path() / "data").string();
        program = std::make_unique<Program>(std::move(options));
        if (recordSounds)
            program->SetSoundPlayer(heard);
        if (networkStepped)
            program->SetMachineClock(network);
        ASSERT_TRUE(program->Start().Ok());
        ASSERT_NE(project().playFlow, nullptr);
        ASSERT_TRUE(FramesUntil([&] { return flow().Screen() != nullptr; }));
        if (enterLevel)
            EnterLevel();
    }
    // The level-failed screen, then its try again.
    bool TryAgainAfterFailing()
    {
        if (!FramesUntil([&] { return Current() == &flow().states.levelFailedState; }))
            return false;
        Frames(30);
        TapNode("LevelFailedPopup", "Content/Card/TryAgain");
        return FramesUntil([&] { return Playing(); });
    }
    // From the main screen, the play control, as a player does: the loading screen opens
    // the level once its delay is over.
    bool OnMain()
    {
        return Current() == &flow().states.mainState
            || (Current() == project().ui.EmptyPopup()
                && project().ui.History().back() == &flow().states.mainState);
    }
    void EnterLevel()
    {
        ASSERT_TRUE(FramesUntil([&] { return OnMain() || flow().Playing(); }))
            << "neither the main screen nor the level came up";
        if (flow().Playing())
            return;
        Frames(30);
        TapNode("MainScreen", "Content/LevelCard/Play");
        heard.cues.clear();
    }
    // Frames until `done`, pressing on as a player does: play on the main screen,
    // continue on the win screen.
    bool FramesThroughTheFlowUntil(
        const std::function<bool()>& done, int limit = ScreenFrameLimit * 3)
    {
        for (int frame = 0; frame < limit && !done(); ++frame) {
            if (OnMain())
                TapNode("MainScreen", "Content/LevelCard/Play");
            else if (Current() == &flow().states.winState)
                TapNode("WinPopup", "Content/Card/Continue");
            else if (!program->Frame())
                return false;
            program->Http().WaitForActivity(std::chrono::milliseconds(1));
        }
        return done();
    }

    // Transfers of the level store get a moment between frames.
    bool FramesUntil(const std::function<bool()>& done, int limit = ScreenFrameLimit)
    {
        for (int frame = 0; frame < limit && !done(); ++frame) {
            if (networkStepped)
                network.Advance(networkStep);
            if (!program->Frame())
                return false;
            program->Http().WaitForActivity(std::chrono::milliseconds(1));
        }
        return done();
    }
    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            if (networkStepped)
                network.Advance(networkStep);
            program->Frame();
        }
    }

    // A short press and release, the way a finger taps.
    void Tap(Vector2 at)
    {
        program->GetScene().Events().PointerDown(0, at);
        Frames(6);
        program->GetScene().Events().PointerUp(0, at);
        Frames(1);
    }
    void TapNode(const char* root, const char* path)
    {
        Node* node = nullptr;
        for (size_t i = 0; i < program->GetScene().RootCount(); ++i)
            if (program->GetScene().Root(i).Name() == root)
                node = program->GetScene().Root(i).Find(path);
        ASSERT_NE(node, nullptr) << root << "/" << path;
        Tap(node->Transform().LocalToScreen({0, 0}));
    }
    // A difference's centre on the upper picture: level canvas pixels (from the top
    // left) into the picture's rectangle, then to the screen.
    Vector2 DifferencePoint(int id)
    {
        return PicturePoint(project().levels.levelManager.DifferencePosition(id));
    }
    Vector2 PicturePoint(Vector2 at)
    {
        RectTransform& rect = screen().Board().upperPicture.Transform();
        Vector2 canvas = project().levels.levelManager.CanvasSize();
        Vector2 size = rect.Size();
        return rect.LocalToScreen(
            {size.x * (at.x / canvas.x - 0.5f), size.y * (0.5f - at.y / canvas.y)});
    }
    // Near an edge or the middle of the upper picture, wherever lies farthest from every
    // difference: a tap there misses.
    Vector2 MissPoint()
    {
        LevelManager& levels = project().levels.levelManager;
        Vector2 canvas = levels.CanvasSize();
        Vector2 best;
        float bestDistance = -1;
        for (float x : {0.06f, 0.5f, 0.94f})
            for (float y : {0.06f, 0.5f, 0.94f}) {
                Vector2 at{canvas.x * x, canvas.y * y};
                float nearest = std::numeric_limits<float>::max();
                for (int id = 0; id < levels.DifferenceCount(); ++id)
                    nearest = std::min(nearest, (levels.DifferencePosition(id) - at).Length());
                if (nearest > bestDistance) {
                    bestDistance = nearest;
                    best = at;
                }
            }
        return PicturePoint(best);
    }

    Project& project() { return *program->GetProject(); }
    ProjectFlow& flow() { return *project().playFlow; }
    GameScreen& screen() { return *flow().Screen(); }
    UIStateBase* Current() { return project().ui.CurrentState(); }
    // The game screen with no popup over it.
    bool Playing()
    {
        return flow().Playing()
            && (Current() == &screen().state || Current() == &project().emptyPopup);
    }
    void SaveFrame(const char* name)
    {
        std::filesystem::path shots = std::filesystem::path(VISTREL_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(shots);
        Result<void> saved = program->SaveFrame((shots / name).string());
        EXPECT_TRUE(saved) << saved.ErrorMessage();
    }

    TempFolder data;
    // Before the program, which plays into it until it is gone.
    RecordedSounds heard;
    ManualClock network;
    std::unique_ptr<Program> program;
    bool launchedByTest = false;
    // Set before Launch: the network's time-outs count `network`, stepped by networkStep
    // a frame, instead of the machine's clock.
    bool networkStepped = false;
    double networkStep = 1.0 / 60;
    // Launch goes on from the main screen into the level.
    bool enterLevel = true;
    bool recordSounds = false;
};

// Launches itself, on a level that only the level store has.
class GameScreenLoadTest : public GameScreenTest {
protected:
    GameScreenLoadTest() { launchedByTest = true; }
};

// Launches itself, afresh for each of its cases.
class GameScreenRunPerCaseTest : public GameScreenTest {
protected:
    GameScreenRunPerCaseTest() { launchedByTest = true; }
};

// Launches itself, with its ears on the program's sound cues.
class GameScreenSoundTest : public GameScreenTest {
protected:
    GameScreenSoundTest()
    {
        launchedByTest = true;
        recordSounds = true;
    }
};

TEST_F(GameScreenTest, OpensOnTheLevelWithTheBoardAndTheCountdownRunning)
{
    ASSERT_TRUE(FramesUntil([&] { return Playing(); }));
    // The attempt starts with the popups cleared, the game screen in front.
    EXPECT_EQ(Current(), &project().emptyPopup);
    EXPECT_EQ(project().ui.History().back(), &screen().state);
    EXPECT_EQ(project().levels.levelManager.CurrentLevelID(), 2);
    EXPECT_EQ(screen().LevelLabel().GetText(), "Level 2");
    EXPECT_EQ(project().levels.levelManager.DifferenceCount(), 5);
    EXPECT_EQ(project().play.timeManager.GetRemainingTimeAsInt(), 5 * 30);
    EXPECT_EQ(project().economy.hintManager.HintCount(), 3);

    // Past the screen's fade-in.
    Frames(60);
    SaveFrame("game-screen.png");

    // The next level's load, part way.
    screen().ShowLoading(0.4f);
    Frames(1);
    Node* fill = program->GetScene().Find("Loading/Track/Fill");
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->Transform().Width(), 0.4f * 640);
    Node* label = program->GetScene().Find("Loading/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<Text>()->GetText(), "Loading… 40%");
    // Turkish puts the sign first.
    project().localization.SetCurrentLanguage(SystemLanguage::Turkish);
    screen().ShowLoading(0.4f);
    EXPECT_NE(label->GetComponent<Text>()->GetText().find("%40"), std::string::npos);
    project().localization.SetCurrentLanguage(SystemLanguage::English);
    screen().ShowLoading(0.4f);
    SaveFrame("game-screen-loading.png");
}

TEST_F(GameScreenTest, TappingEveryDifferenceWinsAndLoadsTheNextLevel)
{
    ASSERT_TRUE(FramesUntil([&] { return Playing(); }));
    for (int id = 0; id < 5; ++id)
        Tap(DifferencePoint(id));
    EXPECT_EQ(project().levels.levelManager.CurrentFoundDifferenceCount(), 5);
    // The banner at its height, the stars out.
    ASSERT_TRUE(FramesUntil([&] {
        Node* stars
            = program->GetScene().Find("GameScreen/Content/Board/LevelComplete/Banner/Stars");
        return stars && stars->ActiveSelf();
    }));
    Frames(10);
    SaveFrame("game-screen-won.png");
    // The bar's pieces have given the top of the screen to the banner: the level number
    // and the pause control, drawn on its own layer, alike.
    Node& pause = flow().LeaveLevel()->PauseButton().GetNode();
    EXPECT_EQ(Fade(screen().LevelLabel().GetNode()), 0);
    EXPECT_EQ(Fade(pause), 0);

    // The win screen follows the banner; its continue goes through the loading screen.
    ASSERT_TRUE(FramesUntil([&] { return Current() == &flow().states.winState; }));
    Frames(30);
    SaveFrame("win-screen.png");
    TapNode("WinPopup", "Content/Card/Continue");
    ASSERT_TRUE(FramesUntil([&] { return Current() == &flow().states.loadingState; }));
    Frames(20);
    SaveFrame("loading-screen.png");
    ASSERT_TRUE(FramesUntil([&] { return flow().AttemptsStarted() == 2 && flow().Playing(); }));
    EXPECT_EQ(project().levels.currentLevel.Value(), 3);
    EXPECT_EQ(screen().LevelLabel().GetText(), "Level 3");
    EXPECT_EQ(Fade(screen().LevelLabel().GetNode()), 1);
    Frames(1);
    EXPECT_EQ(Fade(pause), 1);
    EXPECT_EQ(project().levels.levelManager.CurrentFoundDifferenceCount(), 0);
    EXPECT_TRUE(Playing());
}

TEST_F(GameScreenTest, TheHintButtonSpendsAHintAndLightsAnUnfoundDifference)
{
    ASSERT_TRUE(FramesUntil([&] { return Playing(); }));
    Frames(60);
    Tap(DifferencePoint(0));
    Tap(DifferencePoint(1));
    // Past the two flights to their ticks.
    Frames(90);
    Tap(screen().HintButton().Transform().LocalToScreen({0, 0}));
    Frames(30);
    EXPECT_EQ(project().economy.hintManager.HintCount(), 2);
    EXPECT_TRUE(screen().Board().levelUI.ShowingHint());
    EXPECT_TRUE(screen().HintButton().ShowingHint());
    EXPECT_GE(screen().Board().levelUI.HintMarkerID(), 2);
    SaveFrame("game-screen-hint.png");
}

TEST_F(GameScreenTest, OutOfTimeOffersTheReviveAndGivingUpStartsTheLevelAgain)
{
    ASSERT_TRUE(FramesUntil([&] { return Playing(); }));
    // A wrong tap's charge past the whole budget ends the countdown at once.
    project().play.timeManager.RemoveTime(1000);
    ASSERT_TRUE(FramesUntil([&] { return Current() == &screen().revivePopup; }));
    Frames(30);
    SaveFrame("game-screen-revive.png");

    // The popup and the bar follow a change of language while they show.
    auto title = [&] {
        Node* node = program->GetScene().Find("RevivePopup/Content/Card/Title");
        return node ? node->GetComponent<Text>()->GetText() : std::string();
    };
    std::string english = title();
    project().localization.SetCurrentLanguage(SystemLanguage::German);
    Frames(2);
    EXPECT_NE(title(), english);
    EXPECT_EQ(title(), project().localization.Localize("out_of_time_title"));
    EXPECT_EQ(screen().LevelLabel().GetText(),
        project().localization.Localize("level_number", TextCase::AsIs, {2}));
    project().localization.SetCurrentLanguage(SystemLanguage::English);
    Frames(2);
    EXPECT_EQ(title(), english);

    TapNode("RevivePopup", "Content/Card/Revive");
    ASSERT_TRUE(FramesUntil([&] { return Current() == &screen().noAdPopup; }));
    Frames(30);
    SaveFrame("game-screen-no-video.png");
    {
        // The button follows the text closely, and the card ends soon after it.
        Node* card = nullptr;
        for (size_t i = 0; i < program->GetScene().RootCount(); ++i)
            if (program->GetScene().Root(i).Name() == "NoAdPopup")
                card = program->GetScene().Root(i).Find("Content/Card");
        ASSERT_NE(card, nullptr);
        auto edges = [card](const char* name) {
            Node* node = card->Find(name);
            EXPECT_NE(node, nullptr) << name;
            Vector2 at = node ? node->Transform().AnchoredPosition() : Vector2{};
            float half = node ? node->Transform().Size().y / 2 : 0;
            return std::pair{at.y + half, at.y - half};
        };
        float textBottom = edges("Description").second;
        auto [buttonTop, buttonBottom] = edges("Ok");
        EXPECT_LE(textBottom - buttonTop, 60);
        EXPECT_GE(textBottom - buttonTop, 0);
        EXPECT_LE(buttonBottom + card->Transform().Size().y / 2, 80);
    }
    TapNode("NoAdPopup", "Content/Card/Ok");
    ASSERT_TRUE(FramesUntil([&] { return Current() == &screen().revivePopup; }));
    Frames(30);
    TapNode("RevivePopup", "Content/Card/GiveUp");

    ASSERT_TRUE(FramesUntil([&] { return Current() == &flow().states.levelFailedState; }));
    Frames(30);
    SaveFrame("level-failed.png");
    TapNode("LevelFailedPopup", "Content/Card/TryAgain");
    ASSERT_TRUE(FramesUntil([&] { return Playing(); }));
    EXPECT_EQ(flow().AttemptsStarted(), 2);
    EXPECT_EQ(project().levels.levelManager.CurrentLevelID(), 2);
    // A full budget again, less the frames it took to close the popup.
    EXPECT_NEAR(project().play.timeManager.GetRemainingTimeAsInt(), 5 * 30, 1);

    // The given-up level cost a life, and the top bar says so with the time to the next.
    EXPECT_EQ(project().economy.lives.Value(), 4);
    Frames(10);
    Node* count = program->GetScene().Find("GameScreen/Content/TopBar/Lives/Heart/Count");
    Node* time = program->GetScene().Find("GameScreen/Content/TopBar/Lives/Time");
    ASSERT_NE(count, nullptr);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(count->GetComponent<Text>()->GetText(), "4");
    EXPECT_EQ(time->GetComponent<Text>()->GetText().substr(0, 3), "19:");
}

// A level that cannot be downloaded: the main screen at once, the no-connection popup a
// second later; its OK leaves the player on the main screen, whose play tries again.
TEST_F(GameScreenLoadTest, AFailedDownloadShowsTheMainScreenThenTheNoConnectionPopup)
{
    LaunchOptions options;
    // Nothing listens there: every download fails at once.
    options.levelStore = "http://127.0.0.1:9/levels";
    options.level = 25;
    Launch(options);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(FramesUntil([&] { return Current() == &flow().states.loadingState; }));
        ASSERT_TRUE(
            FramesUntil([&] { return project().ui.History().back() == &flow().states.mainState; }));
        EXPECT_FALSE(flow().Playing());
        EXPECT_EQ(project().levels.levelManager.CurrentLevelID(), 25);
        int frames = 0;
        while (Current() != &flow().states.noConnectionState && frames < 120) {
            program->Frame();
            ++frames;
        }
        EXPECT_EQ(Current(), &flow().states.noConnectionState);
        // One second of 1/60 s frames, the frame the delay falls due in included.
        EXPECT_GE(frames, 59);
        EXPECT_LE(frames, 61);
        Frames(30);
        if (attempt == 0)
            SaveFrame("no-connection.png");
        TapNode("NoConnectionPopup", "Content/Card/Ok");
        // The main screen is current again, so its own back key answers at once.
        ASSERT_TRUE(FramesUntil([&] { return Current() == &flow().states.mainState; }));
        EXPECT_EQ(project().ui.History().back(), &flow().states.mainState);
        EnterLevel();
    }
}

// The player reads a short text in their language over the loading backdrop, never the
// level's inner detail over the board it covered; the detail goes to the log and, for a
// level that will not open, to analytics.
TEST_F(GameScreenLoadTest, ALevelThatDoesNotLoadGetsAShortMessageOverTheLoadingBackdrop)
{
    TempFolder storeFolder;
    vistrel::testing::StoreFixture store(storeFolder.Path());
    store.WriteLevels(25, 34, 2);
    std::string damaged = vistrel::testing::StoreFixture::Data(25, 2);
    damaged.replace(damaged.find("\"DiffCount\":2"), 13, "\"DiffCount\":1000");
    store.WriteFile("levels/25/data.json", damaged);
    vistrel::testing::ContentServer server(store.Root());
    server.Start();
    // A store on disk whose level holds a FIFO for its data: refused as it is asked for,
    // never waited on, so the download fails as any other and the quit does not wait.
    TempFolder fifoFolder;
    vistrel::testing::StoreFixture fifoStore(fifoFolder.Path());
    fifoStore.WriteLevels(25, 34, 2);
    std::filesystem::remove(fifoStore.Root() / "levels/25/data.json");
    vistrel::testing::TestFifo fifo(fifoStore.Root() / "levels/25/data.json");
    // However the test ends, the program goes before the FIFO and its watchdog do.
    struct ProgramGoesFirst {
        std::unique_ptr<Program>& program;
        ~ProgramGoesFirst() { program.reset(); }
    } programGoesFirst{program};

    struct Case {
        const char* what;
        std::string levelStore;
        const char* text;
        bool reported;
    };
    const std::string noConnection = "Check your internet connection and try again.";
    const Case cases[] = {
        {"a download that fails", "http://127.0.0.1:9/levels", noConnection.c_str(), false},
        {"a level that will not open", server.Url("levels/"),
            "This level could not be opened. Try again, and if it keeps happening, come back a "
            "little later.",
            true},
        {"a level file that is a FIFO", LevelDownloads::FolderUrl(fifoStore.Root() / "levels"),
            noConnection.c_str(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder runData;
        LaunchOptions options;
        options.levelStore = c.levelStore;
        options.level = 25;
        options.analyticsLog = (runData.Path() / "analytics.jsonl").string();
        options.dataDir = (runData.Path() / "data").string();
        options.headless = true;
        program = std::make_unique<Program>(options);
        ASSERT_TRUE(program->Start().Ok());
        ASSERT_TRUE(FramesUntil([&] { return flow().Screen() != nullptr; }));
        EnterLevel();
        // Not fetched: the no-connection popup; fetched but unreadable: the error popup.
        ASSERT_TRUE(FramesUntil([&] {
            return Current() == &project().genericPopupState
                || Current() == &flow().states.noConnectionState;
        }));
        Frames(30);

        if (c.reported) {
            UIBehaviour_GenericPopup& popup = *project().genericPopup;
            EXPECT_EQ(Current(), &project().genericPopupState);
            EXPECT_EQ(popup._title->GetText(), project().localization.Localize("error_title"));
            EXPECT_EQ(popup._description->GetText(), c.text);
            ASSERT_EQ(popup.ButtonCount(), 1u);
        } else {
            EXPECT_EQ(Current(), &flow().states.noConnectionState);
            Node* text = program->GetScene().Find("NoConnectionPopup/Content/Card/Description");
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->GetComponent<Text>()->GetText(), c.text);
        }
        // The main screen behind, never the board of the level that did not come.
        EXPECT_EQ(project().ui.History().front(), &flow().states.mainState);
        EXPECT_FALSE(screen().Shown());

        std::vector<std::string> messages;
        std::ifstream in(options.analyticsLog);
        for (std::string line; std::getline(in, line);) {
            nlohmann::json entry = nlohmann::json::parse(line);
            if (entry.value("event", "") == "vtl_level_load_failed")
                messages.push_back(entry["parameters"]["message"].get<std::string>());
        }
        if (c.reported) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find("DiffCount"), std::string::npos) << messages[0];
        } else {
            EXPECT_TRUE(messages.empty());
        }
        if (&c == &cases[0])
            SaveFrame("game-screen-load-failed-short.png");
        program.reset();
    }
    EXPECT_FALSE(fifo.HadToRelease()) << "a download or the quit waited on the FIFO";
}

// A store that has gone quiet: a few seconds in, the loading screen says it waits for the
// network, and once the batch's deadline has passed the player is told the level did not
// come.
TEST_F(GameScreenLoadTest, AStoreThatGoesQuietIsWaitedForThenGivenUpOnAtTheDeadline)
{
    TempFolder storeFolder;
    vistrel::testing::StoreFixture store(storeFolder.Path());
    store.WriteLevels(25, 34, 2);
    vistrel::testing::ContentServer server(store.Root());
    server.Trickle(1);
    server.Start();
    LaunchOptions options;
    options.levelStore = server.Url("levels/");
    options.level = 25;
    networkStepped = true;
    Launch(options);

    const Text& waiting
        = *program->GetScene().Find("LoadingScreen/Content/Wait")->GetComponent<Text>();
    ASSERT_TRUE(FramesUntil([&] { return waiting.GetNode().ActiveInHierarchy(); }, 60 * 5));
    EXPECT_EQ(waiting.GetText(), "Waiting for the network…");
    EXPECT_EQ(Current(), &flow().states.loadingState);
    Frames(2);
    SaveFrame("game-screen-waiting-for-network.png");

    ASSERT_TRUE(
        FramesUntil([&] { return Current() == &flow().states.noConnectionState; }, 60 * 32));
    EXPECT_FALSE(waiting.GetNode().ActiveInHierarchy());
    EXPECT_NE(
        project().levels.levelManager.DownloadProblem().find("deadline of 30 s"), std::string::npos)
        << project().levels.levelManager.DownloadProblem();
}

// A store that answers later than a headless run's frames count to the batch's deadline:
// the deadline is about the network, so it counts the machine's time (standing still
// here), and the level comes as soon as the store answers.
TEST_F(GameScreenLoadTest, AStoreSlowerThanTheFramesIsWaitedForOnTheMachinesTime)
{
    TempFolder storeFolder;
    vistrel::testing::StoreFixture store(storeFolder.Path());
    store.WriteLevels(25, 34, 2);
    vistrel::testing::ContentServer server(store.Root());
    server.HoldAnswers();
    server.Start();
    LaunchOptions options;
    options.levelStore = server.Url("levels/");
    options.level = 25;
    networkStepped = true;
    networkStep = 0;
    Launch(options);

    const int deadlineFrames
        = int(project().levels.levelStore.BatchDeadlineLength().count() * 60 / 1000);
    Frames(deadlineFrames + 2 * 60);
    EXPECT_EQ(Current(), &flow().states.loadingState) << "still waiting for the store";
    server.Server().Release();
    ASSERT_TRUE(FramesUntil([&] { return Playing(); }, 10 * 60));
    EXPECT_EQ(project().levels.levelManager.CurrentLevelID(), 25);
    EXPECT_TRUE(project().levels.levelManager.DownloadProblem().empty())
        << project().levels.levelManager.DownloadProblem();
    // Before the store: its connections close with the program.
    program.reset();
}

// A saved game that cannot be used is never passed over in silence: over the first level
// the player reads whether this run is kept or what was brought back, the log says what
// happened, and one OK carries on playing.
TEST_F(GameScreenLoadTest, ASavedGameThatCannotBeUsedIsToldOnceOverTheFirstLevel)
{
    // A saved game with 9 hints, then one clean run of the game on it (which keeps the
    // copy the next start may need).
    auto playedBefore = [](const std::filesystem::path& folder) {
        {
            auto opened = KeyValueStoreSqlite::Open(folder / "vistrel.db");
            ASSERT_TRUE(opened) << opened.ErrorMessage();
            ASSERT_TRUE(opened->store->Set(StorageSystem::MarkerKey, "true"));
            ASSERT_TRUE(opened->store->Set("PlayerData_Hints", "9"));
            ASSERT_TRUE(opened->store->Flush());
        }
        LaunchOptions options;
        options.headless = true;
        options.playLevels = false;
        options.dataDir = folder.string();
        Program run(std::move(options));
        ASSERT_TRUE(run.Start().Ok());
        for (int frame = 0; frame < 10 || !run.GetProject()->AllSystemsReady(); ++frame)
            ASSERT_TRUE(frame < ScreenFrameLimit && run.Frame());
    };
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& data)> spoil;
        const char* titleKey;
        // Part of the line the log must hold.
        const char* logged;
        // The hint stock the saved game comes back with; none: not checked.
        std::optional<int> hints;
    };
    const Case cases[] = {
        {"damaged file",
            [](const std::filesystem::path& folder) {
                std::filesystem::create_directories(folder);
                std::ofstream(folder / "vistrel.db") << "this is not a database, just text";
            },
            "save_reset_title", "[VISTREL] the saved game was lost", {}},
        {"emptied file",
            [](const std::filesystem::path& folder) {
                std::filesystem::create_directories(folder);
                std::ofstream(folder / "vistrel.db").flush();
            },
            "save_reset_title", "[VISTREL] the saved game was lost", {}},
        // A file where the data folder should be: nothing can be written there.
        {"no folder",
            [](const std::filesystem::path& folder) {
                std::filesystem::create_directories(folder.parent_path());
                std::ofstream(folder) << "in the way";
            },
            "save_off_title", "cannot open the saved game", {}},
        {"emptied file with a copy",
            [&](const std::filesystem::path& folder) {
                playedBefore(folder);
                RunSql(folder / "vistrel.db", "DELETE FROM kv");
            },
            "save_restored_title", "[VISTREL] the saved game was restored", 9},
        {"deleted file with a copy",
            [&](const std::filesystem::path& folder) {
                playedBefore(folder);
                for (const char* suffix : {"", "-wal", "-shm"})
                    std::filesystem::remove(folder / (std::string("vistrel.db") + suffix));
            },
            "save_restored_title", "[VISTREL] the saved game was restored", 9},
    };
    std::vector<std::string> lines;
    PlatformLog::Writer before = PlatformLog::SetWriter(
        [&](LogSeverity, std::string_view line) { lines.emplace_back(line); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder spoilt;
        std::filesystem::path folder = spoilt.Path() / "data";
        c.spoil(folder);
        ASSERT_FALSE(HasFatalFailure());
        lines.clear();
        LaunchOptions options;
        options.headless = true;
        options.level = 2;
        options.dataDir = folder.string();
        program = std::make_unique<Program>(std::move(options));
        ASSERT_TRUE(program->Start().Ok());
        ASSERT_TRUE(FramesUntil([&] { return Current() == &project().genericPopupState; }));
        EXPECT_EQ(
            project().genericPopup->_title->GetText(), project().localization.Localize(c.titleKey));
        EXPECT_TRUE(std::ranges::any_of(
            lines, [&](const std::string& line) { return line.find(c.logged) != line.npos; }))
            << "no log line holds \"" << c.logged << "\"";
        if (c.hints) {
            EXPECT_EQ(project().economy.hintStock.Value(), *c.hints);
        }
        // Over the first screen.
        EXPECT_EQ(project().ui.History().front(), &flow().states.mainState);
        ASSERT_EQ(project().genericPopup->ButtonCount(), 1u);
        Frames(30);
        Tap(project().genericPopup->ButtonAt(0).Transform().LocalToScreen({0, 0}));
        EnterLevel();
        EXPECT_TRUE(FramesUntil([&] { return Playing(); }));
        program.reset();
    }
    PlatformLog::SetWriter(before);
}

TEST_F(GameScreenLoadTest, WithNoLivesLeftTheLevelWaitsBehindTheNoticeUntilALifeComesBack)
{
    // A player who left a moment ago with no lives, on one-minute periods.
    {
        std::filesystem::path folder = data.Path() / "data";
        std::filesystem::create_directories(folder);
        auto opened = KeyValueStoreSqlite::Open(folder / "vistrel.db");
        ASSERT_TRUE(opened) << opened.ErrorMessage();
        ASSERT_TRUE(opened->store->Set(StorageSystem::MarkerKey, "true"));
        ASSERT_TRUE(opened->store->Set("PlayerData_Lives", "0"));
        ASSERT_TRUE(opened->store->Set(
            "PlayerData_LastLifeModification", SystemClock().LocalNow().ToInvariantText()));
        ASSERT_TRUE(opened->store->Flush());
    }
    // The period is tuning: it comes from remote configuration, which has the last word.
    const std::filesystem::path remote = data.Path() / "remote.json";
    std::ofstream(remote) << R"({"Economy_MinutesPerLife": "1"})";
    LaunchOptions options;
    options.level = 2;
    options.remoteConfig = "file://" + remote.string();
    enterLevel = false;
    Launch(options);
    ASSERT_TRUE(FramesUntil([&] { return Current() == &flow().states.mainState; }));
    Frames(30);
    // Play with no life left offers the refill and loads nothing.
    TapNode("MainScreen", "Content/LevelCard/Play");
    ASSERT_TRUE(FramesUntil([&] { return Current() == &flow().states.lifeRefillState; }));
    Frames(120);
    EXPECT_FALSE(flow().Playing());
    EXPECT_EQ(flow().AttemptsStarted(), 0);
    EXPECT_NE(project().ui.History().back(), &flow().states.loadingState);
    EXPECT_TRUE(project().economy.lifeTimer.Running()) << "start-up began the next life's minute";
    SaveFrame("life-refill-offer.png");
    Node* title = program->GetScene().Find("LifeRefillPopup/Content/Card/Title");
    Node* time = program->GetScene().Find("LifeRefillPopup/Content/Card/Time");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(
        title->GetComponent<Text>()->GetText(), project().localization.Localize("lives_title"));
    const std::string prefix = project().localization.Localize("time_next_life") + " <size=+5>";
    EXPECT_EQ(time->GetComponent<Text>()->GetText().substr(0, prefix.size()), prefix);

    // The minute passes (give or take the whole seconds of the stamp and the countdown);
    // then play opens the level.
    TapNode("LifeRefillPopup", "Content/Card/Close");
    ASSERT_TRUE(FramesUntil([&] { return project().economy.lives.Value() == 1; }, 62 * 60));
    TapNode("MainScreen", "Content/LevelCard/Play");
    ASSERT_TRUE(FramesUntil([&] { return Playing(); }));
    EXPECT_EQ(project().economy.lives.Value(), 1);
    EXPECT_EQ(flow().AttemptsStarted(), 1);
    EXPECT_EQ(project().levels.levelManager.CurrentLevelID(), 2);
}

TEST_F(GameScreenTest, TheLivesCardsSayInAWholeSentenceThatTheLivesAreFull)
{
    ASSERT_TRUE(FramesUntil([&] { return Playing(); }));
    LocalizationSystem& text = project().localization;
    struct Card {
        const char* root;
        UIStateBase& state;
    };
    for (SystemLanguage language : {SystemLanguage::English, SystemLanguage::German}) {
        text.SetCurrentLanguage(language);
        SCOPED_TRACE(std::string(ToString(language)));
        for (const Card& card : {Card{"LevelFailedPopup", flow().states.levelFailedState},
                 Card{"NoLivesPopup", flow().states.noLivesState},
                 Card{"LifeRefillPopup", flow().states.lifeRefillState}}) {
            SCOPED_TRACE(card.root);
            card.state.Activate();
            Frames(10);
            Node* time = program->GetScene().Find(std::string(card.root) + "/Content/Card/Time");
            ASSERT_NE(time, nullptr);
            const std::string& shown = time->GetComponent<Text>()->GetText();
            EXPECT_EQ(shown, text.Localize("lives_all_ready"));
            EXPECT_EQ(shown.find(text.Localize("full")), std::string::npos);
            // With a life to wait for, the time to it.
            project().economy.lifeManager.RemoveLives(1);
            Frames(10);
            const std::string caption = text.Localize("time_next_life") + " <size=+5>";
            EXPECT_EQ(time->GetComponent<Text>()->GetText().substr(0, caption.size()), caption);
            project().economy.lifeManager.AddLives(1, false);
            project().ui.ClearAllPopups();
            Frames(10);
        }
    }
}

TEST_F(GameScreenTest, AReviveOfferLeftAloneRunsOutAndStartsTheLevelAgain)
{
    ASSERT_TRUE(FramesUntil([&] { return Playing(); }));
    project().play.timeManager.RemoveTime(1000);
    ASSERT_TRUE(FramesUntil([&] { return Current() == &screen().revivePopup; }));
    ASSERT_TRUE(TryAgainAfterFailing());
    EXPECT_EQ(flow().AttemptsStarted(), 2);
    EXPECT_GT(project().play.timeManager.GetRemainingTimeAsInt(), 80);
}

// Every attempt ends with the popups over the game screen cleared; the next attempt's
// buttons must answer all the same. Each way of ending the first attempt is played, then
// the hint button is pressed on the second.
TEST_F(GameScreenRunPerCaseTest, TheHintButtonWorksOnTheAttemptAfterEveryWayTheFirstEnds)
{
    struct Case {
        const char* name;
        std::function<void()> endFirstAttempt;
    };
    const Case cases[] = {
        {"given up",
            [this] {
                project().play.timeManager.RemoveTime(1000);
                ASSERT_TRUE(FramesUntil([&] { return Current() == &screen().revivePopup; }));
                Frames(30);
                TapNode("RevivePopup", "Content/Card/GiveUp");
                ASSERT_TRUE(TryAgainAfterFailing());
            }},
        {"timed out",
            [this] {
                project().play.timeManager.RemoveTime(1000);
                ASSERT_TRUE(FramesUntil([&] { return Current() == &screen().revivePopup; }));
                ASSERT_TRUE(TryAgainAfterFailing());
            }},
        {"won",
            [this] {
                for (int id = 0; id < project().levels.levelManager.DifferenceCount(); ++id)
                    Tap(DifferencePoint(id));
                ASSERT_TRUE(FramesUntil([&] { return Current() == &flow().states.winState; }));
                Frames(30);
                TapNode("WinPopup", "Content/Card/Continue");
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.reset();
        std::filesystem::remove_all(data.Path() / "data");
        LaunchOptions options;
        options.level = 2;
        Launch(options);
        ASSERT_TRUE(FramesUntil([&] { return Playing(); }));
        c.endFirstAttempt();
        ASSERT_TRUE(FramesUntil([&] { return flow().AttemptsStarted() == 2 && Playing(); }));
        Frames(30);

        int hints = project().economy.hintManager.HintCount();
        Tap(screen().HintButton().Transform().LocalToScreen({0, 0}));
        Frames(30);
        EXPECT_EQ(project().economy.hintManager.HintCount(), hints - 1);
        EXPECT_TRUE(screen().Board().levelUI.ShowingHint());
    }
}

// "No video" goes back to whoever asked for the video: a hint asked from the board, a
// revive from the out-of-time offer.
TEST_F(GameScreenTest, NoVideoGoesBackToWhereTheVideoWasAskedFor)
{
    ASSERT_TRUE(FramesUntil([&] { return Playing(); }));
    Frames(30);
    // No hints left, so the hint button asks for a video.
    project().economy.hintManager.hints.SetValue(0);
    Tap(screen().HintButton().Transform().LocalToScreen({0, 0}));
    ASSERT_TRUE(FramesUntil([&] { return Current() == &screen().noAdPopup; }));
    Frames(30);
    TapNode("NoAdPopup", "Content/Card/Ok");
    Frames(30);
    EXPECT_TRUE(Playing()) << "back on the board, not on the out-of-time offer";
    int left = project().play.timeManager.GetRemainingTimeAsInt();
    // Longer than the offer's own countdown: nothing gives the level up meanwhile.
    Frames(int(ReviveScreenTimer::MaxTime * 60) + 60);
    EXPECT_TRUE(Playing());
    EXPECT_EQ(flow().AttemptsStarted(), 1);
    EXPECT_LT(project().play.timeManager.GetRemainingTimeAsInt(), left) << "the countdown runs on";

    project().play.timeManager.RemoveTime(1000);
    ASSERT_TRUE(FramesUntil([&] { return Current() == &screen().revivePopup; }));
    Frames(30);
    TapNode("RevivePopup", "Content/Card/Revive");
    ASSERT_TRUE(FramesUntil([&] { return Current() == &screen().noAdPopup; }));
    Frames(30);
    TapNode("NoAdPopup", "Content/Card/Ok");
    Frames(1);
    EXPECT_EQ(Current(), &screen().revivePopup) << "back to the offer";
    const std::vector<UIStateBase*>& history = project().ui.History();
    ASSERT_GE(history.size(), 2u);
    EXPECT_EQ(std::vector<UIStateBase*>(history.end() - 2, history.end()),
        (std::vector<UIStateBase*>{&screen().state, &screen().revivePopup}));
}

// A retry after giving up starts from nothing found, on the board as in the record: the
// earlier finds neither show nor count towards the win, and no hint lights one of them.
TEST_F(GameScreenTest, AGiveUpAfterFourFindsRetriesOnACleanBoardThatTakesAllFiveToWin)
{
    ASSERT_TRUE(FramesUntil([&] { return Playing(); }));
    LevelManager& levels = project().levels.levelManager;
    LevelUI& board = screen().Board().levelUI;
    ASSERT_EQ(levels.DifferenceCount(), 5);
    for (int id = 0; id < 4; ++id)
        Tap(DifferencePoint(id));
    // Past the flights to their ticks.
    Frames(90);
    ASSERT_EQ(levels.CurrentFoundDifferenceCount(), 4);
    project().play.timeManager.RemoveTime(1000);
    ASSERT_TRUE(FramesUntil([&] { return Current() == &screen().revivePopup; }));
    Frames(30);
    TapNode("RevivePopup", "Content/Card/GiveUp");
    ASSERT_TRUE(TryAgainAfterFailing());
    ASSERT_EQ(flow().AttemptsStarted(), 2);
    // Past the popup's fade.
    Frames(60);

    EXPECT_EQ(levels.CurrentFoundDifferenceCount(), 0);
    for (int id = 0; id < 5; ++id) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(levels.IsDifferenceFound(id));
        EXPECT_FALSE(board.PrimaryMarker(id).Tapped());
        EXPECT_FALSE(board.SecondaryMarker(id).Tapped());
        EXPECT_FALSE(board.Tick(id).IsOn());
    }

    // One find is one of five: no win, and the countdown runs on.
    Tap(DifferencePoint(4));
    Frames(90);
    EXPECT_EQ(levels.CurrentFoundDifferenceCount(), 1);
    EXPECT_FALSE(screen().Game().LevelWonScreenShown());
    int left = project().play.timeManager.GetRemainingTimeAsInt();
    Frames(120);
    EXPECT_LT(project().play.timeManager.GetRemainingTimeAsInt(), left);

    // Each hint the stock pays for lights a difference still to find; finding the last
    // of them wins.
    project().economy.hintManager.AddHints(4);
    for (int found = 1; found < 5; ++found) {
        SCOPED_TRACE(found);
        project().economy.hintManager.ShowHint();
        Frames(30);
        ASSERT_TRUE(board.ShowingHint());
        int hinted = board.HintMarkerID();
        EXPECT_FALSE(levels.IsDifferenceFound(hinted));
        EXPECT_FALSE(board.PrimaryMarker(hinted).Tapped());
        Tap(DifferencePoint(hinted));
        Frames(90);
        EXPECT_EQ(levels.CurrentFoundDifferenceCount(), found + 1);
    }
    ASSERT_TRUE(FramesUntil([&] { return Current() == &flow().states.winState; }));
    Frames(30);
    TapNode("WinPopup", "Content/Card/Continue");
    ASSERT_TRUE(FramesUntil([&] { return flow().AttemptsStarted() == 3 && flow().Playing(); }));
    EXPECT_EQ(project().levels.currentLevel.Value(), 3);
}

// The app may be killed once in the background: the seconds played so far are in the
// level record, and in the store, as soon as it goes there.
TEST_F(GameScreenTest, GoingToTheBackgroundMidLevelKeepsTheSecondsSpentAtOnce)
{
    ASSERT_TRUE(FramesUntil([&] { return Playing(); }));
    LevelManager& levels = project().levels.levelManager;
    Frames(5 * 60);
    ASSERT_EQ(levels.TotalSecondCount(), 0) << "nothing committed during play yet";

    program->Lifecycle().SetPaused(true);
    int spent = levels.TotalSecondCount();
    EXPECT_NEAR(spent, 5, 1);
    std::optional<std::string> stored = project().store->Get("PlayerData_CurrentLevelData");
    ASSERT_TRUE(stored);
    EXPECT_EQ(nlohmann::json::parse(*stored).value("SecondsSpent", -1), spent);

    program->Lifecycle().SetPaused(false);
    EXPECT_EQ(levels.TotalSecondCount(), spent) << "coming back adds nothing";
}

// A run with --seed repeats exactly: the hints light the same differences and the same
// praise words show after the same finds, over two levels.
TEST_F(GameScreenLoadTest, TheSameSeedLightsTheSameHintsAndShowsTheSamePraise)
{
    auto play = [&](uint64_t seed) {
        std::vector<std::string> seen;
        TempFolder folder;
        LaunchOptions options;
        options.headless = true;
        options.level = 2;
        options.seed = seed;
        options.dataDir = (folder.Path() / "data").string();
        program = std::make_unique<Program>(std::move(options));
        EXPECT_TRUE(program->Start().Ok());
        if (!FramesUntil([&] { return flow().Screen() != nullptr; })) {
            ADD_FAILURE() << "the game screen did not open";
            return seen;
        }
        LevelManager& levels = project().levels.levelManager;
        ApprovalText& praise = screen().Board().approvalText;
        for (int level : {2, 3}) {
            if (!FramesThroughTheFlowUntil(
                    [&] { return Playing() && levels.CurrentLevelID() == level; })) {
                ADD_FAILURE() << "level " << level << " did not start";
                break;
            }
            project().economy.hintManager.AddHints(levels.DifferenceCount());
            for (int hint = 0; hint < levels.DifferenceCount(); ++hint) {
                project().economy.hintManager.ShowHint();
                Frames(30);
                int hinted = screen().Board().levelUI.HintMarkerID();
                Tap(DifferencePoint(hinted));
                Frames(90);
                Node* word = praise.GetNode().Find("Word");
                seen.push_back(std::to_string(hinted) + " " + std::to_string(praise.WordsShown())
                    + " " + (word ? word->GetComponent<Text>()->GetText() : std::string()));
            }
        }
        program.reset();
        return seen;
    };
    std::vector<std::string> first = play(11);
    ASSERT_GE(first.size(), 6u);
    EXPECT_EQ(play(11), first);
}

// Level 2, so no tutorial is running: every tap is judged.
TEST_F(GameScreenSoundTest, AnAttemptIsHeardFromItsStartThroughAMissAndEachFindToTheWin)
{
    LaunchOptions options;
    options.level = 2;
    Launch(options);
    ASSERT_TRUE(FramesUntil([&] { return Playing(); }));
    ASSERT_EQ(project().levels.levelManager.CurrentLevelID(), 2);
    EXPECT_EQ(heard.cues, std::vector<ToneCue>{ToneCue::Tap});

    heard.cues.clear();
    Tap(MissPoint());
    EXPECT_EQ(heard.cues, std::vector<ToneCue>{ToneCue::Mistake});

    heard.cues.clear();
    int differences = project().levels.levelManager.DifferenceCount();
    for (int id = 0; id < differences; ++id)
        Tap(DifferencePoint(id));
    auto win = [&] { return std::find(heard.cues.begin(), heard.cues.end(), ToneCue::Win); };
    ASSERT_TRUE(FramesUntil([&] { return win() != heard.cues.end(); }));
    std::vector<ToneCue> expected(size_t(differences), ToneCue::Find);
    expected.push_back(ToneCue::Win);
    EXPECT_EQ(std::vector<ToneCue>(heard.cues.begin(), win() + 1), expected);
}

} // namespace

namespace {

// Steps of the tutorial the analytics log holds, in order.
std::vector<std::string> TutorialSteps(const std::filesystem::path& log)
{
    std::vector<std::string> steps;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json entry = nlohmann::json::parse(line);
        if (entry.value("event", "") == "tutorial_steps")
            steps.push_back(entry["parameters"]["step_id"].get<std::string>());
    }
    return steps;
}

// The level starts and tutorial steps the analytics log holds, in order: "level_start"
// with its level number, "tutorial_steps" with its step.
std::vector<std::string> LevelTrail(const std::filesystem::path& log)
{
    std::vector<std::string> trail;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json entry = nlohmann::json::parse(line);
        std::string event = entry.value("event", "");
        if (event == "level_start")
            trail.push_back(
                event + " " + std::to_string(entry["parameters"]["level_id"].get<int>()));
        else if (event == "tutorial_steps")
            trail.push_back(event + " " + entry["parameters"]["step_id"].get<std::string>());
    }
    return trail;
}

class GameScreenTutorialTest : public GameScreenTest {
protected:
    GameScreenTutorialTest() { launchedByTest = true; }
    void SetUp() override
    {
        LaunchOptions options;
        options.analyticsLog = Log().string();
        Launch(options);
    }
    std::filesystem::path Log() const { return data.Path() / "analytics.jsonl"; }
    LevelUI& board() { return screen().Board().levelUI; }
    // Two fingers spread apart over the upper picture.
    void Pinch()
    {
        Vector2 centre = screen().Board().upperPicture.Transform().LocalToScreen({0, 0});
        EventSystem& events = program->GetScene().Events();
        events.PointerDown(0, centre - Vector2{100, 0});
        events.PointerDown(1, centre + Vector2{100, 0});
        for (int step = 1; step <= 20; ++step) {
            Frames(1);
            float spread = 100 + 10.0f * float(step);
            events.PointerMove(0, centre - Vector2{spread, 0});
            events.PointerMove(1, centre + Vector2{spread, 0});
        }
        Frames(1);
        events.PointerUp(0, centre - Vector2{300, 0});
        events.PointerUp(1, centre + Vector2{300, 0});
        Frames(1);
    }
};

} // namespace

TEST_F(GameScreenTutorialTest, TheFirstLevelPointsAtADifferenceAsksForAPinchThenPointsAgain)
{
    using Steps = std::vector<std::string>;
    ASSERT_TRUE(FramesUntil([&] { return Playing(); }));
    ASSERT_EQ(project().levels.levelManager.CurrentLevelID(), 1);
    // No countdown in the tutorial: the time stands still.
    int budget = project().play.timeManager.GetRemainingTimeAsInt();
    Frames(60);
    EXPECT_EQ(project().play.timeManager.GetRemainingTimeAsInt(), budget);
    EXPECT_EQ(TutorialSteps(Log()), Steps{"level_1_open"});

    // The first hint comes after the configured pause, pointing at difference 1.
    ASSERT_TRUE(FramesUntil([&] { return !flow().TutorialHintPending(); }));
    Frames(30);
    EXPECT_EQ(board().HintMarkerID(), 1);
    EXPECT_TRUE(board().ShowingHint());
    EXPECT_TRUE(board().hintTouchObject->ActiveSelf());
    SaveFrame("game-screen-tutorial.png");

    // While it shows, only the hinted difference counts.
    Tap(DifferencePoint(0));
    EXPECT_FALSE(project().levels.levelManager.IsDifferenceFound(0));
    Tap(DifferencePoint(1));
    EXPECT_TRUE(project().levels.levelManager.IsDifferenceFound(1));
    EXPECT_TRUE(board().zoomObject->ActiveSelf());
    EXPECT_EQ(TutorialSteps(Log()),
        (Steps{"level_1_open", "diff_1_shown", "pinch_display", "diff_1_found"}));

    // A pinch closes the prompt, and a second after the zoom settles the next hint shows.
    Pinch();
    EXPECT_FALSE(board().zoomObject->ActiveSelf());
    Frames(30);
    EXPECT_FALSE(board().ShowingHint());
    ASSERT_TRUE(FramesUntil([&] { return board().ShowingHint(); }, 90));
    int second = board().HintMarkerID();
    EXPECT_NE(second, 1);
    EXPECT_TRUE(board().ShowingHint());
    Frames(30);
    Tap(DifferencePoint(second));
    // Ids 0, 1 and 2: the one neither hint named.
    Tap(DifferencePoint(2 - second));
    ASSERT_TRUE(FramesThroughTheFlowUntil(
        [&] { return flow().AttemptsStarted() == 2 && flow().Playing(); }));

    EXPECT_EQ(TutorialSteps(Log()),
        (Steps{"level_1_open", "diff_1_shown", "pinch_display", "diff_1_found", "pinch_done",
            "diff_2_shown", "diff_2_found", "diff_3_found", "level_2_open"}));
    // Level 2 starts its attempt before the tutorial says it opened.
    std::vector<std::string> trail = LevelTrail(Log());
    auto start = std::find(trail.begin(), trail.end(), "level_start 2");
    auto opened = std::find(trail.begin(), trail.end(), "tutorial_steps level_2_open");
    ASSERT_NE(start, trail.end());
    ASSERT_NE(opened, trail.end());
    EXPECT_LT(start, opened);
    // Won once: the next start goes to the levels, and level 2 has its countdown.
    EXPECT_FALSE(project().play.showTutorial.Value());
    budget = project().play.timeManager.GetRemainingTimeAsInt();
    Frames(120);
    EXPECT_LT(project().play.timeManager.GetRemainingTimeAsInt(), budget);
}

namespace {

// The tutorial's zoom prompt goes the moment the pictures' zoom moves, whether a touch
// pinch, the wheel or a right drag moved it, all sent as SDL's own events.
TEST_F(GameScreenTutorialTest, TheZoomPromptClosesAsSoonAsAnyInputZooms)
{
    ASSERT_TRUE(FramesUntil([&] { return Playing(); }));
    ASSERT_TRUE(FramesUntil([&] { return !flow().TutorialHintPending(); }));
    Frames(30);
    Tap(DifferencePoint(1));
    ImageGestureDisplay& upper = screen().Board().upperPicture;
    ImageGestureDisplay& lower = screen().Board().lowerPicture;
    Vector2 centre = upper.Transform().LocalToScreen({0, 0});
    // The headless window has a pixel per point, and its y runs down.
    int x = int(std::lround(centre.x));
    int y = int(std::lround(program->GetScene().ScreenSize().y - centre.y));
    InputPlan plan(program->Input());
    auto push = [](SDL_Event event) { SDL_PushEvent(&event); };

    struct Case {
        const char* name;
        std::function<void()> send;
    };
    using namespace vistrel::testing;
    const Case cases[] = {
        {"a touch pinch", [&] { plan.Pinch(centre, 40, 110, 0.4); }},
        {"the wheel",
            [&] {
                push(MouseMotion(x, y));
                push(Wheel(1, x, y));
            }},
        {"a right drag",
            [&] {
                push(MouseButton(true, SDL_BUTTON_RIGHT, x, y));
                push(MouseMotion(x + 40, y));
                push(MouseButton(false, SDL_BUTTON_RIGHT, x + 40, y));
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        upper.ResetTransform();
        lower.ResetTransform();
        // With a difference found, the tutorial's start goes straight to the prompt.
        board().ShowTutorialHint();
        ASSERT_TRUE(board().zoomObject->ActiveSelf());
        c.send();
        int frames = 0;
        for (; frames < 60 && upper.GetZoom() == 1; ++frames) {
            plan.Update(1.0 / 60);
            program->Frame();
        }
        ASSERT_GT(upper.GetZoom(), 1);
        EXPECT_FALSE(board().zoomObject->ActiveSelf()) << "in the frame the zoom moved";
        // The next hint follows once the zoom has settled.
        EXPECT_TRUE(FramesUntil([&] { return !board().AwaitingTutorialPinch(); }, 120));
        Frames(60);
    }
}

} // namespace

// Every screen of the flow is drawn, for a look at it: the main screen, the loading
// scene, and the popups a level can end in.
TEST_F(GameScreenLoadTest, TheFlowsScreensAreDrawn)
{
    enterLevel = false;
    LaunchOptions options;
    options.level = 4;
    Launch(options);
    ASSERT_TRUE(FramesUntil([&] { return OnMain(); }));
    Frames(40);
    SaveFrame("main-screen.png");
    flow().Screens().ShowLoadingScene(true);
    flow().Screens().SetLoadingSceneProgress(0.5f);
    Frames(2);
    SaveFrame("loading-scene.png");
    flow().Screens().ShowLoadingScene(false);
    FlowStates& states = flow().states;
    struct Shot {
        UIStateBase* state;
        const char* file;
    };
    for (const Shot& shot : {Shot{&states.noLivesState, "no-lives.png"},
             Shot{&states.shopHintsOnly, "hint-shop.png"}}) {
        shot.state->Activate();
        Frames(40);
        EXPECT_EQ(Current(), shot.state);
        SaveFrame(shot.file);
        project().ui.ClearAllPopups();
        Frames(20);
    }
}
