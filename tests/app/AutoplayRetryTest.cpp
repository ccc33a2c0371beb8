// The built-in player past the first attempt: it lets a countdown run out, answers the
// out-of-time offer (the video first, of which there is none, then "give up"), which
// costs a life, wins the retry with a hint and goes on to the next level; with no life
// left it waits for one; and it asks for a hint with none in stock. The program runs headless as
// the command line runs it; its analytics log tells what happened.

#include "AnalyticsLog.h"
#include "app/Autoplay.h"
#include "app/Program.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/io/TempFolder.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "game/gameplay/GameScreen.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

using namespace vistrel;

namespace {

using Logged = vistrel::testing::LoggedEvent;
using vistrel::testing::ReadAnalyticsLog;

// The attempts' trail as "level_start 2", "level_timeup_open 2", ...
std::vector<std::string> LevelTrail(const std::vector<Logged>& events)
{
    std::vector<std::string> trail;
    for (const Logged& e : events)
        if (e.name == "level_start" || e.name == "level_timeup_open" || e.name == "level_won"
            || e.name == "level_revive")
            trail.push_back(e.name + " " + std::to_string(e.Level()));
    return trail;
}

// "from>to" for every change of screen.
std::vector<std::string> ScreenChanges(const std::vector<Logged>& events)
{
    std::vector<std::string> changes;
    for (const Logged& e : events)
        if (e.name == "screen_change")
            changes.push_back(e.parameters.value("from", "") + ">" + e.parameters.value("to", ""));
    return changes;
}

bool Has(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

bool Logs(const std::vector<Logged>& events, const std::string& name, int level)
{
    return std::any_of(events.begin(), events.end(),
        [&](const Logged& e) { return e.name == name && e.Level() == level; });
}

// A headless run from level 2, the first level with a countdown (5 differences, 150 s).
class AutoplayRun {
public:
    // `refill`: the player takes the refill path, with every video there to watch.
    AutoplayRun(uint64_t seed, bool timeouts, bool refill = false)
    {
        options.headless = true;
        options.autoplay = true;
        options.autoplayHints = true;
        options.autoplayTimeouts = timeouts;
        options.autoplayRefill = refill;
        options.seed = seed;
        options.level = 2;
        // Otherwise the video the offer asks for is never there.
        options.ads = refill ? "fill" : "nofill";
        options.dataDir = (_data.Path() / "data").string();
        options.analyticsLog = (_data.Path() / "analytics.jsonl").string();
        program = std::make_unique<Program>(options);
    }

    // Frames until `done` holds (asked after every frame) or the bound is reached; true
    // when it held.
    bool PlayUntil(int64_t frameBound, const std::function<bool(int64_t frame)>& done)
    {
        for (int64_t frame = 1; frame <= frameBound && program->Frame(); ++frame) {
            program->Http().WaitForActivity(std::chrono::milliseconds(1));
            if (done(frame))
                return true;
        }
        return false;
    }
    // Frames until the log holds `name` for `level`. The log is read every tenth frame:
    // every frame would be slow, and a board takes longer than that to get its first tap.
    bool PlayUntilLogged(int64_t frameBound, const std::string& name, int level)
    {
        return PlayUntil(frameBound, [&](int64_t frame) {
            return frame % 10 == 0 && Logs(ReadAnalyticsLog(options.analyticsLog), name, level);
        });
    }

    LaunchOptions options;
    std::unique_ptr<Program> program;

private:
    TempFolder _data;
};

// This seed's choices: level 2's first attempt stops after two finds and runs out; at the
// offer the video is tried, then the level is given up; the retry asks for a hint
// first. A headless frame is 1/60 s, so the countdown takes about 9000 frames
// (a few seconds of test time).
constexpr uint64_t TimeOutSeed = 12;
constexpr int64_t TimeOutFrameBound = 14000;

// Five thrown-away attempts (each some 15 misses), a video and a won retry.
constexpr int64_t RefillFrameBound = 20000;

// This seed's level 2 asks for a hint before it is won and does not run out.
constexpr uint64_t NoStockSeed = 3;
constexpr int64_t NoStockFrameBound = 3000;

} // namespace

TEST(AutoplayRetryTest, ARunOutCountdownIsGivenUpRetriedWithAHintAndWonThenTheNextLevelStarts)
{
    AutoplayRun run(TimeOutSeed, true);
    ASSERT_TRUE(run.program->Start().Ok());
    ASSERT_TRUE(run.PlayUntilLogged(TimeOutFrameBound, "level_start", 3))
        << "level 3 did not start in time";
    Autoplay& player = *run.program->GetAutoplay();
    std::vector<Logged> events = ReadAnalyticsLog(run.options.analyticsLog);

    // A time-out, the same level again and won, then the next level's attempt.
    EXPECT_EQ(LevelTrail(events),
        (std::vector<std::string>{"level_start 2", "level_timeup_open 2", "level_start 2",
            "level_won 2", "level_start 3"}));
    EXPECT_EQ(player.TimeOutsLet(), 1);

    // The offer's video was tried: with none to show, "no video" answered and its OK led
    // back to the offer, where the level was given up.
    std::vector<std::string> screens = ScreenChanges(events);
    // The attempt runs with its popups cleared.
    EXPECT_TRUE(Has(screens, "EmptyPopup>Revive"));
    EXPECT_TRUE(Has(screens, "Revive>NoAd"));
    EXPECT_TRUE(Has(screens, "NoAd>Revive"));
    EXPECT_EQ(player.RevivesTried(), 1);
    EXPECT_EQ(player.GiveUps(), 1);

    auto timeUp = std::find_if(events.begin(), events.end(),
        [](const Logged& e) { return e.name == "level_timeup_open"; });
    ASSERT_NE(timeUp, events.end());
    EXPECT_EQ(timeUp->parameters["time_left"], 0);
    int foundBeforeTimeUp = timeUp->parameters["diffs_found"].get<int>();
    EXPECT_EQ(foundBeforeTimeUp, 2);
    // Every tap aimed at a difference found one: the retry found all five again.
    EXPECT_EQ(player.TapsMade(), foundBeforeTimeUp + 5);

    // The retry's hint was given: the button works once the offer's popups have closed
    // and a new attempt has started.
    int hintsInTheRetry = 0;
    for (auto e = timeUp; e != events.end(); ++e)
        if (e->name == "hint_used") {
            EXPECT_EQ(e->Level(), 2);
            EXPECT_EQ(e->parameters["type"], "stock");
            EXPECT_EQ(e->parameters["diff_number"], 0);
            ++hintsInTheRetry;
        }
    EXPECT_EQ(player.HintPresses(), 1);
    // The hint button answers again in an attempt after the first.
    EXPECT_EQ(hintsInTheRetry, 1);

    // The given-up level cost one of the five lives, and the next one is on its way.
    Project& project = *run.program->GetProject();
    EXPECT_EQ(project.economy.lives.Value(), 4);
    EXPECT_TRUE(project.economy.lifeTimer.Running());
    EXPECT_EQ(run.program->GetAutoplay()->NoLivesSeen(), 0);
}

// The same run for a player down to the last life, with a one-minute period: the
// give-up takes it, the level-failed screen says so with the time to the next life (and
// offers a video, of which there is none), and once that life is back the retry starts
// and is won.
TEST(AutoplayRetryTest, WithTheLastLifeLostThePlayerWaitsForTheNextOneThenRetries)
{
    AutoplayRun run(TimeOutSeed, true);
    ASSERT_TRUE(run.program->Start().Ok());
    Project& project = *run.program->GetProject();
    // Once the main scene has taken over (and seeded a first launch).
    ASSERT_TRUE(run.PlayUntil(600, [&](int64_t) { return project.playFlow->Screen() != nullptr; }));
    project.economy.maxLives.SetValue(1);
    project.economy.lives.SetValue(1);
    project.economy.minutesPerLife.SetValue(1);

    int64_t waitStarted = 0;
    int64_t waitEnded = 0;
    std::string notice;
    ASSERT_TRUE(run.PlayUntil(TimeOutFrameBound + 60 * 60 + 600, [&](int64_t frame) {
        FlowStates& states = project.playFlow->states;
        bool waiting = project.economy.lives.Value() == 0;
        if (project.ui.CurrentState() == &states.levelFailedState && waiting && !waitStarted) {
            waitStarted = frame;
            notice = project.services.scene.Find("LevelFailedPopup/Content/Card/Time")
                         ->GetComponent<Text>()
                         ->GetText();
            EXPECT_FALSE(project.services.scene.Find("LevelFailedPopup/Content/Card/TryAgain")
                             ->ActiveInHierarchy())
                << "no try that cannot start";
        }
        if (!waiting && waitStarted && !waitEnded) {
            waitEnded = frame;
            // The player waited on the main screen, out of the popups.
            EXPECT_EQ(project.ui.History().back(), &states.mainState);
        }
        return frame % 10 == 0
            && Logs(ReadAnalyticsLog(run.options.analyticsLog), "level_start", 3);
    })) << "level 3 did not start in time";

    ASSERT_GT(waitStarted, 0) << "the player never waited for a life";
    // A minute at 60 frames a second, give or take the countdown's whole seconds and the
    // flow's look at the stock every half second.
    EXPECT_NEAR(double(waitEnded - waitStarted), 60.0 * 60, 120);
    // As the failed screen opens (the countdown drops its start's fraction of a second).
    EXPECT_TRUE(std::regex_match(notice,
        std::regex(
            R"(Next life in <size=\+5><font="Jost/Jost Bold">(00:5[89]|01:00)</font></size>)")))
        << notice;
    EXPECT_EQ(run.program->GetAutoplay()->NoLivesSeen(), 1);
    EXPECT_EQ(LevelTrail(ReadAnalyticsLog(run.options.analyticsLog)),
        (std::vector<std::string>{"level_start 2", "level_timeup_open 2", "level_start 2",
            "level_won 2", "level_start 3"}));
    EXPECT_EQ(project.economy.lives.Value(), 1);
}

// The refill path: every attempt at level 2 is thrown away (misses until the countdown
// is gone, then "give up") until the lives are gone; the level-failed screen then offers
// the refill instead of a try, the video pays out ("refill_lives" with the empty stock),
// the confirmation is read and the same level is played again, this time to a win.
TEST(AutoplayRetryTest, OutOfLivesThePlayerRefillsOnTheFailedScreenAndPlaysTheLevelAgain)
{
    AutoplayRun run(TimeOutSeed, false, true);
    ASSERT_TRUE(run.program->Start().Ok());
    ASSERT_TRUE(run.PlayUntilLogged(RefillFrameBound, "level_won", 2))
        << "level 2 was not won in time";
    Autoplay& player = *run.program->GetAutoplay();
    std::vector<Logged> events = ReadAnalyticsLog(run.options.analyticsLog);

    std::vector<std::string> trail;
    for (const Logged& e : events)
        if (e.name == "level_start" || e.name == "level_timeup_open" || e.name == "refill_lives"
            || e.name == "level_won")
            trail.push_back(e.name + " " + std::to_string(e.Level()));
    std::vector<std::string> expected;
    for (int life = 0; life < 5; ++life)
        expected.insert(expected.end(), {"level_start 2", "level_timeup_open 2"});
    expected.insert(expected.end(), {"refill_lives 2", "level_start 2", "level_won 2"});
    EXPECT_EQ(trail, expected);
    auto refill = std::find_if(
        events.begin(), events.end(), [](const Logged& e) { return e.name == "refill_lives"; });
    ASSERT_NE(refill, events.end());
    EXPECT_EQ(refill->parameters["current_lives"], 0);

    // Refilled from the failed screen (no "try again" into "out of lives" first), then
    // the confirmation over the game, whose press started the attempt.
    std::vector<std::string> screens = ScreenChanges(events);
    EXPECT_FALSE(Has(screens, "EmptyPopup>NoLives"));
    EXPECT_TRUE(Has(screens, "EmptyPopup>GenericPopup"));
    EXPECT_TRUE(Has(screens, "GenericPopup>Game"));
    EXPECT_EQ(player.RefillsPressed(), 1);
    EXPECT_EQ(player.GiveUps(), 5);
    EXPECT_EQ(player.RevivesTried(), 0) << "a thrown-away attempt is not revived";
    EXPECT_EQ(run.program->GetProject()->economy.lives.Value(), 5);
}

// With the stock empty the hint button asks for a video; there is none, and the notice's
// OK goes back to the level (not to the out-of-time offer), which is then won.
TEST(AutoplayRetryTest, AHintWithNoneInStockAndNoVideoLeavesTheLevelPlayable)
{
    AutoplayRun run(NoStockSeed, false);
    ASSERT_TRUE(run.program->Start().Ok());
    Project& project = *run.program->GetProject();
    // A player who has spent every hint: the stock is emptied once the saved game is in.
    // Once the main scene has taken over (and seeded a first launch).
    ASSERT_TRUE(run.PlayUntil(600, [&](int64_t) { return project.playFlow->Screen() != nullptr; }));
    project.economy.hintManager.SetHints(0);
    ASSERT_TRUE(run.PlayUntilLogged(NoStockFrameBound, "level_won", 2))
        << "level 2 was not won in time";
    Autoplay& player = *run.program->GetAutoplay();
    std::vector<Logged> events = ReadAnalyticsLog(run.options.analyticsLog);

    EXPECT_GE(player.HintPresses(), 1);
    std::vector<std::string> screens = ScreenChanges(events);
    EXPECT_TRUE(Has(screens, "EmptyPopup>NoAd"));
    for (const Logged& e : events)
        EXPECT_NE(e.name, "hint_used") << "no video, so no hint";
    EXPECT_FALSE(Has(screens, "NoAd>Revive"));
    EXPECT_EQ(LevelTrail(events), (std::vector<std::string>{"level_start 2", "level_won 2"}));
    EXPECT_EQ(player.RevivesTried() + player.GiveUps(), 0);
}
