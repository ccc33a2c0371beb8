// An attempt the game closed on costs a life at the next start, as leaving it would
// have: every attempt is marked in the saved game from its start until a win or a
// give-up ends it, and the real program killed in the middle of a level or on its
// out-of-time offer, or quitting at the end of its frames there, finds the mark at its
// next start, takes the life once and says why on the main screen.

#include "FlowSteps.h"
#include "app/Program.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/io/TempFolder.h"
#include "engine/scene/Text.h"
#include "framework/localization/LocalizationSystem.h"
#include "framework/ui/UIBehaviour_GenericPopup.h"
#include "game/flow/LeaveLevelScreen.h"
#include "game/flow/UIManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameScreen.h"
#include "game/gameplay/TimeManager.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

using namespace vistrel;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr int AttemptFrameLimit = 600;
// The saved game's mark of an attempt under way.
constexpr const char* MarkKey = "PlayerData_AttemptRunning";

LaunchOptions Headless(const std::filesystem::path& data)
{
    LaunchOptions options;
    options.headless = true;
    options.ads = "nofill";
    options.dataDir = data.string();
    return options;
}

// The real program started as a player's device starts it, headless, its analytics going
// to a pipe the test reads. Whatever happens in the test, it is killed and reaped when
// this goes away.
class RunningProgram {
public:
    explicit RunningProgram(std::vector<std::string> arguments)
    {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe2: " << std::strerror(errno);
            return;
        }
        _events = ends[0];
        arguments.insert(arguments.begin(), VISTREL_PROGRAM);
        arguments.insert(arguments.end(), {"--analytics-log", "/dev/fd/3"});
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        if (spawned != 0) {
            _pid = -1;
            ADD_FAILURE() << "posix_spawn " << argv[0] << ": " << std::strerror(spawned);
        }
    }
    ~RunningProgram()
    {
        if (_pid > 0)
            Kill();
        if (_events >= 0)
            close(_events);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Reads the program's analytics until a line holds every one of `texts`; false when the
    // program ended or a minute passed first.
    bool WaitFor(const std::vector<std::string>& texts)
    {
        const auto deadline = SteadyClock::now() + std::chrono::seconds(60);
        for (;;) {
            for (size_t end; (end = _pending.find('\n')) != std::string::npos;) {
                const std::string line = _pending.substr(0, end);
                _pending.erase(0, end + 1);
                bool all = true;
                for (const std::string& text : texts)
                    all = all && line.find(text) != std::string::npos;
                if (all)
                    return true;
            }
            if (!ReadMore(deadline))
                return false;
        }
    }
    // SIGKILL: the program stops where it is, without its quit.
    void Kill()
    {
        kill(_pid, SIGKILL);
        Reap();
    }
    // Waits for the program to end by itself; its exit status.
    int Ended()
    {
        const auto deadline = SteadyClock::now() + std::chrono::seconds(60);
        while (ReadMore(deadline)) { }
        if (_pid > 0 && SteadyClock::now() > deadline) {
            ADD_FAILURE() << "the program did not end";
            Kill();
            return -1;
        }
        return Reap();
    }

private:
    // More of the pipe, waiting until `deadline`; false at its end or the deadline.
    bool ReadMore(SteadyClock::time_point deadline)
    {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (left.count() <= 0)
            return false;
        pollfd wanted{_events, POLLIN, 0};
        const int ready = poll(&wanted, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            return true;
        if (ready <= 0)
            return false;
        char chunk[4096];
        const ssize_t got = read(_events, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            return true;
        if (got <= 0)
            return false;
        _pending.append(chunk, static_cast<size_t>(got));
        return true;
    }
    int Reap()
    {
        int status = 0;
        while (waitpid(_pid, &status, 0) < 0 && errno == EINTR) { }
        _pid = -1;
        return status;
    }

    pid_t _pid = -1;
    int _events = -1;
    std::string _pending;
};

// What a start of the game on a saved game finds, once its main screen is in front.
struct NextStart {
    int lives = -1;
    // The notice over the main screen; empty: none.
    std::string notice;
    bool marked = true;
    bool levelWonOnFirstTry = true;
};

// Starts the game on `data`, looks at its main screen, closes a notice there and quits.
NextStart StartAgain(const std::filesystem::path& data)
{
    NextStart found;
    LaunchOptions options = Headless(data);
    Program program(std::move(options));
    EXPECT_TRUE(program.Start().Ok());
    Project& project = *program.GetProject();
    auto onMain = [&] {
        ProjectFlow* flow = project.playFlow.get();
        return flow && project.ui.LastScreen() == &flow->states.mainState;
    };
    EXPECT_TRUE(vistrel::testing::FramesUntil(
        program, onMain, AttemptFrameLimit, [](Program& p) { return p.Frame(); }));
    // The main screen fades in; a notice comes over it.
    vistrel::testing::Frames(program, 60);
    found.lives = project.economy.lives.Value();
    found.marked = project.store->Get(MarkKey) == "True";
    found.levelWonOnFirstTry = project.levels.levelManager.LevelWonOnFirstTry();
    if (project.ui.CurrentState() == &project.genericPopupState) {
        UIBehaviour_GenericPopup& popup = *project.genericPopup;
        found.notice = popup._title->GetText();
        vistrel::testing::Tap(program, popup.ButtonAt(popup.ButtonCount() - 1).GetNode());
        vistrel::testing::Frames(program, 60);
        EXPECT_NE(project.ui.CurrentState(), &project.genericPopupState);
    }
    return found;
}

// The main screen's play control, in the 1080 x 1920 canvas at the default window.
const std::string PlayTap = "tap 540 1514";

} // namespace

TEST(UnfinishedAttemptTest, AnAttemptTheGameClosedOnCostsALifeOnceAndTheMainScreenSaysWhy)
{
    struct Case {
        const char* name;
        // The script played after the first second, and the frames the run may last.
        std::string script;
        std::string frames;
        // Seconds of countdown per difference: 1 runs a level out in five seconds.
        const char* timePerDifference;
        // Killed once a line of the analytics holds these; none: it quits by itself.
        std::vector<std::string> killAt;
        int lives;
    };
    const std::string pauseAndBack = PlayTap + "\nwait 5\nback\nwait 1\nback\nwait 600\n";
    const Case cases[] = {
        // Killed once the leave question opened over the level and closed again.
        {"killed in the middle of a level", pauseAndBack, "100000", "30",
            {R"("from":"LeaveLevel")", R"("to":"Game")"}, 4},
        {"killed on the out-of-time offer", PlayTap + "\nwait 600\n", "100000", "1",
            {R"("event":"level_timeup_open")"}, 4},
        // The end of --frames quits as closing the window does, in the middle of the level.
        {"quit in the middle of a level", pauseAndBack, "900", "30", {}, 4},
        {"killed on the main screen", "wait 600\n", "100000", "30", {R"("to":"Main")"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto data = folder.Path() / "data";
        const auto script = folder.Path() / "script.txt";
        const auto remote = folder.Path() / "remote.json";
        std::ofstream(script) << "wait 1\n" << c.script;
        std::ofstream(remote) << R"({"Gameplay_TimePerDifference": ")" << c.timePerDifference
                              << "\"}";
        {
            RunningProgram game({"--headless", "--ads", "nofill", "--data-dir", data.string(),
                "--level", "2", "--script", script.string(), "--frames", c.frames,
                "--remote-config", "file://" + remote.string()});
            if (c.killAt.empty()) {
                ASSERT_TRUE(game.WaitFor({R"("event":"level_start")"}));
                const int status = game.Ended();
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            } else {
                ASSERT_TRUE(game.WaitFor(c.killAt));
                game.Kill();
            }
        }
        const bool costs = c.lives < 5;
        NextStart next = StartAgain(data);
        EXPECT_EQ(next.lives, c.lives);
        EXPECT_FALSE(next.marked);
        EXPECT_EQ(next.levelWonOnFirstTry, !costs) << "given up, the level is lost";
        EXPECT_EQ(next.notice, costs ? "Level left unfinished" : "");
        // Taken once and said once.
        NextStart after = StartAgain(data);
        EXPECT_EQ(after.lives, c.lives);
        EXPECT_EQ(after.notice, "");
    }
}

namespace {

// The program in this process, on a level with a countdown.
class UnfinishedAttemptMarkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LaunchOptions options = Headless(data.Path() / "data");
        options.level = 2;
        program = std::make_unique<Program>(std::move(options));
        ASSERT_TRUE(program->Start().Ok());
        ASSERT_NE(project().playFlow, nullptr);
    }
    bool PlayAnAttempt()
    {
        const int attempts = flow().AttemptsStarted();
        return vistrel::testing::FramesUntil(
            *program, [&] { return flow().AttemptsStarted() > attempts && flow().Playing(); },
            AttemptFrameLimit);
    }

    Project& project() { return *program->GetProject(); }
    ProjectFlow& flow() { return *project().playFlow; }
    GameScreen& screen() { return *flow().Screen(); }
    // What the saved game says, once the frame that changed it has saved it.
    bool Marked()
    {
        program->Frame();
        return project().store->Get(MarkKey) == "True";
    }

    TempFolder data;
    std::unique_ptr<Program> program;
};

} // namespace

TEST_F(UnfinishedAttemptMarkTest, EveryAttemptIsMarkedFromItsStartUntilAWinOrAGiveUpEndsIt)
{
    ASSERT_FALSE(Marked()) << "none on the main screen";
    ASSERT_TRUE(PlayAnAttempt());
    EXPECT_TRUE(Marked());
    flow().LeaveLevel()->LeaveButton().Click();
    EXPECT_FALSE(Marked()) << "left through the leave control";

    ASSERT_TRUE(PlayAnAttempt());
    EXPECT_TRUE(Marked());
    // The countdown runs out: the out-of-time offer is up, and the attempt is not over.
    project().play.timeManager.RemoveTime(10'000);
    ASSERT_TRUE(vistrel::testing::FramesUntil(
        *program, [&] { return project().ui.CurrentState() == &screen().revivePopup; },
        AttemptFrameLimit, [](Program& p) { return p.Frame(); }));
    EXPECT_TRUE(Marked()) << "the offer is still open";
    screen().onGiveUp();
    EXPECT_FALSE(Marked()) << "given up";

    // Tried again from the level-failed screen, and won.
    flow().Flow().TryAgain();
    vistrel::testing::Frames(*program, 30);
    EXPECT_TRUE(Marked());
    screen().Game().OnAllDifferencesFound();
    EXPECT_FALSE(Marked()) << "once nothing can lose it";
    screen().Game().WinGame();
    EXPECT_FALSE(Marked());
}

// The tutorial level is played without a countdown and cannot be lost: closing the game
// there costs nothing, and the next start opens the tutorial again.
TEST(UnfinishedAttemptTutorialTest, TheTutorialLevelIsNeverMarked)
{
    TempFolder data;
    Program program(Headless(data.Path() / "data"));
    ASSERT_TRUE(program.Start().Ok());
    Project& project = *program.GetProject();
    ASSERT_TRUE(vistrel::testing::FramesUntil(
        program, [&] { return project.playFlow && project.playFlow->Playing(); }, AttemptFrameLimit,
        [](Program& p) { return p.Frame(); }));
    vistrel::testing::Frames(program, 60);
    ASSERT_EQ(project.levels.levelManager.CurrentLevelID(), 1);
    EXPECT_NE(project.store->Get(MarkKey), "True");
}
