// One attempt at a level, driven the way the board and the screens drive it: the
// countdown's budget, wrong taps, the time-out and its revive offer, the single win and
// the analytics trail.

#include "game/gameplay/GameManager.h"

#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "framework/inventory/Resource_SoftCurrency.h"
#include "framework/systems/BuiltInResources.h"
#include "framework/ui/UIStateBase.h"
#include "framework/ui/UISystem.h"
#include "framework/variables/BoolVariable.h"
#include "framework/variables/DateTimeVariable.h"
#include "game/economy/hints/HintButtonBuilder.h"
#include "game/economy/hints/HintManager.h"
#include "game/economy/hints/HintManagerDisplay.h"
#include "game/gameplay/AttributionCommands.h"
#include "game/gameplay/GameManagerLinks.h"
#include "game/gameplay/Mistake.h"
#include "game/gameplay/TimeManager.h"

#include "../../framework/inventory/AnalyticsRecorder.h"
#include "../ads/RewardedAdDouble.h"
#include "../levels/LevelTestSupport.h"
#include "BoardTestSupport.h"

#include <gtest/gtest.h>

using namespace vistrel;
using vistrel::testing::AnalyticsRecorder;
using vistrel::testing::LevelWorld;
using vistrel::testing::MakeLevel;
using vistrel::testing::RewardedAdDouble;

namespace {

// Takes the place of the game's screen flow. Each win is logged with its first-try flag, so a test
// can check both how often Win was called and with what. ClosePopups acts on the real UISystem,
// which lets the tests read the state that is left after a revive.
struct Flow final : GameFlow {
    explicit Flow(UISystem& ui)
        : ui(ui)
    {
    }
    void Win(bool wonOnFirstTry) override { wins.push_back(wonOnFirstTry); }
    void ClosePopups() override { ui.ClearAllPopups(); }
    UISystem& ui;
    std::vector<bool> wins;
};

// One override serves both interfaces, so the same type can be plugged in as the chest and as the
// journey. The fixture makes two instances, because a win after a failed attempt must be told
// apart by which of them moved.
struct Counter final : ChestProgress, JourneyProgress {
    void IncrementProgress() override { ++steps; }
    int steps = 0;
};

// Attribution events sent through the facade.
class AttributionClient final : public Subsystem {
public:
    // The facade takes ownership of this system, so the events go into a vector that the fixture
    // holds and can still read afterwards.
    explicit AttributionClient(std::vector<std::string>& into)
        : _into(into)
    {
    }
    void AddSupportedCommandGroups() override { AddCommandGroup<AttributionCommands>(); }
    std::any ExecuteCommand(const Command& command, const std::any& parameters) override
    {
        if (command == AttributionCommands::TrackEvent)
            _into.push_back(std::any_cast<AttributionCommands::EventName>(parameters));
        return {};
    }

private:
    std::vector<std::string>& _into;
};

// Wires a real GameManager to real time, hint and UI systems, with doubles for the ad, the flow
// and the progress counters. The constructor sets the level and the seconds per difference but
// does not call Initialize, so a test can still change the level or the saved record before the
// attempt starts.
struct Attempt : LevelWorld {
    explicit Attempt(int differences = 2, int secondsPerDifference = 10)
    {
        // Both values have to be in place before Initialize, which multiplies them into the
        // budget. The defaults of 2 differences and 10 seconds give 20 seconds, the figure many of
        // the tests below count from.
        currentLevelData.SetValue(MakeLevel(differences));
        timePerDifference.SetValue(secondsPerDifference);
        time.levelManager = &manager;
        manager.journeyManager = &journey;
        Facade::Instance().AddSystem(std::make_unique<AttributionClient>(attributions));
        ui.SetEmptyPopup(empty);
        ui.Initialize();
        // An ordinary screen is active first, so that the revive and no-ad popups have something
        // to open over.
        levelScreen.Activate();
        game.uiManager = &flow;
        game.progressionChestManager = &chest;
        game.reviveScreen = &revivePopup;
        game.errorDisplay = &mark.Transform();
        game.mistakeHaptic = [this] { ++haptics; };
        ads.noAdScreen = &noAdPopup;
    }

    // Runs out whatever is left plus half a second, so the tick that finds zero has surely
    // happened. When the time is already out this is just half a second more.
    void TimeOut() { frames.Run(time.GetRemainingTimeAsInt() + 0.5); }
    // Marks every id, including any that a test marked earlier, and then reports the last find as
    // the board would. It does not call WinGame, so a test can look at the moment between the last
    // find and the win.
    void FindAll()
    {
        for (int id = 0; id < manager.DifferenceCount(); ++id)
            manager.MarkDifference(id);
        game.OnAllDifferencesFound();
    }
    int Count(const std::string& event) const
    {
        return static_cast<int>(std::ranges::count_if(
            analytics.Events(), [&](const auto& sent) { return sent.name == event; }));
    }

    // Members are built in the order they are declared and many take references to earlier ones,
    // so a new member must come after everything its initialiser uses.
    AnalyticsRecorder analytics;
    std::vector<std::string> attributions;
    Resource_SoftCurrency stock{dispatcher, "PlayerData_Hints", 3};
    DateTimeVariable freeUntil{dispatcher, "PlayerData_FreeHintExpire", DateTime{}};
    RewardedAdDouble ads;
    HintManager hints{stock, freeUntil, ads, manager, frames.clock};
    TimeManager time{frames.scheduler};
    IntVariable timePerDifference{dispatcher, "TimePerDifference", 30};
    BoolVariable showTutorial{dispatcher, "PlayerData_ShowTutorial", true};
    IntArrayVariable uaTargets{dispatcher, "UATargetLevels", {10, 25}};

    BuiltInResources resources{"/nonexistent"};
    SystemContext context{frames.clock, frames.scheduler, resources, {}};
    UISystem ui{context};
    UIStatePopup empty{"Empty", ui};
    UIState levelScreen{"Level", ui};
    UIStatePopup revivePopup{"Revive", ui};
    UIStatePopup noAdPopup{"NoAd", ui};
    Flow flow{ui};
    Counter chest;
    Counter journey;
    int haptics = 0;

    Scene scene{frames.scheduler};
    Node& screen = scene.CreateRoot("Game");
    Node& mark = screen.CreateChild("Mistake");
    // Declared last because it is handed the clock, the level manager, the hints, the ads and the
    // variables above. The scene owns the component through its node, so this is a reference and
    // not an owner.
    GameManager& game = screen.AddComponent<GameManager>(
        GameManagerAssets{time, manager, hints, ads, timePerDifference, showTutorial, uaTargets});
};

// What the board draws with; it outlives the scene that holds the board.
struct BoardArt {
    vistrel::testing::SizeOnlyTextures textures;
    Shapes shapes{textures, 1};
    TweenEngine tweens;
};

// The attempt under a real board on a shipped level, touched through the event system.
struct BoardAttempt : BoardArt, Attempt {
    // Replaces the made-up level with a shipped one and builds the board on the same node as the
    // game manager. Unlike the plain Attempt it also calls Initialize, so a test starts with the
    // countdown already set.
    BoardAttempt()
    {
        currentLevelData.SetValue(vistrel::testing::ShippedLevel(1));
        // A fixed seed keeps whatever the manager draws at random the same from run to run.
        manager.SeedRandom(7);
        scene.SetScreenSize({1080, 1920});
        screen.AddComponent<Canvas>();
        view = std::make_unique<BoardView>(BuildBoard(screen,
            BoardServices{tweens, frames.clock, manager, pictures, game, textures, shapes}));
        // The base constructor pointed the game at a bare node. From here the mistake mark is the
        // board's own, so a test can compare where it lands with where the tap was.
        game.errorScript = &view->mistake;
        game.errorDisplay = &view->mistake.Transform();
        // Each stepped frame updates the scene, then the tweens with that frame's scaled and real
        // time, and closes the frame last. Without this hook the clock would advance but the board
        // would not move.
        frames.afterUpdate = [this] {
            scene.Update();
            tweens.Update(frames.clock.FrameDelta(), frames.clock.RealFrameDelta());
            scene.EndOfFrame();
        };
        // The freshly built board gets a whole frame before it is activated, and another one
        // follows Initialize, so that taps meet a board that has been updated.
        frames.Step();
        view->levelUI.Activated();
        game.Initialize();
        frames.Step();
    }

    // Press and release at one point, 0.1 seconds apart, which is quick and still enough to count
    // as a tap. Game time passes meanwhile, so the countdown may lose a second during the tap
    // itself.
    void Tap(Vector2 at)
    {
        scene.Events().PointerDown(0, at);
        frames.Run(0.1);
        scene.Events().PointerUp(0, at);
        frames.Step();
    }
    // A spot with no difference under it, given as 900 across and 150 down from the picture's
    // top-left corner. Local coordinates start at the centre with y running up, hence the two
    // halves and the flipped sign. On a canvas 1080 wide, 900 / 1080 - 0.5 puts it a third of the
    // width right of the centre.
    Vector2 PlainPoint()
    {
        RectTransform& rect = view->upperPicture.Transform();
        Vector2 canvas = manager.CanvasSize();
        Vector2 size = rect.Size();
        return rect.LocalToScreen(
            {size.x * (900 / canvas.x - 0.5f), size.y * (0.5f - 150 / canvas.y)});
    }
    Vector2 DifferencePoint(int id)
    {
        return view->levelUI.PrimaryMarker(id).Transform().LocalToScreen({0, 0});
    }
    // Turns the mark's world position into screen pixels, the same units as the tap, so the two
    // can be compared directly.
    Vector2 MarkOnScreen()
    {
        return scene.WorldToScreen(view->mistake.Transform().WorldPosition());
    }

    // Declared before the view because the board is built with it, and so also destroyed after the
    // view.
    RecordPictures pictures{manager, textures};
    std::unique_ptr<BoardView> view;
};

// The attempt with the level screen's hint button.
struct HintButtonAttempt : BoardArt, Attempt {
    HintButtonAttempt()
    {
        // The button asks the game through this callback each time instead of keeping a copy, so a
        // win is seen without anyone having to tell the button.
        button.levelWon = [this] { return game.LevelWonScreenShown(); };
        game.hintManagerDisplay = &button;
    }
    TextureCache cache{textures};
    // Starts as already shown, which keeps the free-hint tooltip out of these tests.
    BoolVariable shownTooltip{dispatcher, "PlayerData_ShownFreeHintTooltip", true};
    HintManagerDisplay& button
        = BuildHintButton(screen, {shapes, cache, tweens, nullptr}, hints, shownTooltip);
};

} // namespace

TEST(GameManagerTest, TheCountdownGrantsSecondsPerDifference)
{
    struct Case {
        int differences;
        int secondsPerDifference;
        int budget;
    };
    for (const Case& c : std::vector<Case>{{7, 30, 210}, {1, 45, 45}, {12, 10, 120}}) {
        Attempt attempt(c.differences, c.secondsPerDifference);
        attempt.game.Initialize();
        EXPECT_EQ(attempt.time.GetRemainingTimeAsInt(), c.budget) << c.differences;
        // Initialize also parks the mistake mark far off screen, so a new attempt does not show an
        // old mistake.
        EXPECT_EQ(attempt.mark.Transform().AnchoredPosition().x, 10000);
    }
}

TEST(GameManagerTest, AWrongTapWithEightSecondsLeftLosesTheAttemptAtOnce)
{
    Attempt attempt(2, 10);
    attempt.game.Initialize();
    // The budget is 2 x 10 = 20 seconds. Running 11.9 counts as 12 whole seconds and leaves 8,
    // less than the 10 that a wrong tap costs.
    attempt.frames.Run(11.9);
    ASSERT_EQ(attempt.time.GetRemainingTimeAsInt(), 8);

    attempt.game.DisplayError({300, 400});

    // 8 - 10 stops at zero and does not go negative. No frame runs between the tap and these
    // checks, so the loss comes from DisplayError itself and not from a later tick.
    EXPECT_EQ(attempt.time.GetRemainingTimeAsInt(), 0);
    EXPECT_EQ(attempt.haptics, 1);
    EXPECT_TRUE(attempt.game.LevelLostScreenShown());
    EXPECT_EQ(attempt.ui.CurrentState(), &attempt.revivePopup);
    EXPECT_EQ(attempt.Count("level_timeup_open"), 1);
    EXPECT_FALSE(attempt.manager.LevelWonOnFirstTry());
}

TEST(GameManagerTest, AWrongTapAfterTheLastFindCostsNothing)
{
    Attempt attempt(2, 10);
    attempt.game.Initialize();
    attempt.FindAll();
    int left = attempt.time.GetRemainingTimeAsInt();
    attempt.game.DisplayError({300, 400});
    // Thirty seconds is longer than the whole budget of 20, so a countdown that was still running
    // after the last find would have timed out here.
    attempt.frames.Run(30);
    EXPECT_EQ(attempt.time.GetRemainingTimeAsInt(), left);
    EXPECT_FALSE(attempt.game.LevelLostScreenShown());
    EXPECT_EQ(attempt.Count("level_timeup_open"), 0);
}

TEST(GameManagerTest, ASecondWinChangesNothing)
{
    Attempt attempt;
    attempt.game.Initialize();
    attempt.FindAll();
    attempt.game.WinGame();
    attempt.game.WinGame();
    EXPECT_EQ(attempt.Count("level_won"), 1);
    EXPECT_EQ(attempt.chest.steps, 1);
    EXPECT_EQ(attempt.journey.steps, 1);
    // The braces make a list with one element, so this checks that the flow heard of one win and
    // that it was a first try.
    EXPECT_EQ(attempt.flow.wins, std::vector<bool>{true});
    EXPECT_TRUE(attempt.game.LevelWonScreenShown());
    // Winning also switches the tutorial flag off; the fixture starts it as true.
    EXPECT_FALSE(attempt.showTutorial.Value());
}

TEST(GameManagerTest, TheTimeOutIsSeenOnEveryTickButOffersTheReviveOnce)
{
    Attempt attempt;
    attempt.game.Initialize();
    attempt.TimeOut();
    // Five more seconds at zero give the time-out many chances to be noticed again. The popup
    // event must still be counted once, and the total must stay at the 20 seconds that were really
    // played.
    attempt.frames.Run(5);
    EXPECT_TRUE(attempt.game.LevelLostScreenShown());
    EXPECT_EQ(attempt.Count("level_timeup_open"), 1);
    EXPECT_EQ(attempt.ui.CurrentState(), &attempt.revivePopup);
    // Seconds at zero are not spent again on every tick.
    EXPECT_EQ(attempt.manager.TotalSecondCount(), 20);
}

TEST(GameManagerTest, EveryTimeOutOffersTheReviveAndTheAdDecides)
{
    using Answer = RewardedAdDouble::Answer;
    struct Case {
        Answer answer;
        bool revived;
        // A pointer to a member, since each case builds its own Attempt. It is null for the
        // rewarded case, which takes the other branch below and does not read it.
        UIStatePopup Attempt::*screen;
    };
    for (const Case& c : std::vector<Case>{
             {Answer::Rewarded, true, nullptr},
             {Answer::ClosedEarly, false, &Attempt::revivePopup},
             {Answer::NotLoaded, false, &Attempt::noAdPopup},
         }) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        Attempt attempt;
        attempt.ads.answer = c.answer;
        attempt.game.Initialize();
        // Two rounds show that a revive can be repeated. Without a reward the attempt stays lost,
        // so the second round must not report another time-out, although it does ask for another
        // ad.
        for (int timeOut = 1; timeOut <= 2; ++timeOut) {
            attempt.TimeOut();
            ASSERT_EQ(attempt.Count("level_timeup_open"), c.revived ? timeOut : 1);
            attempt.frames.Run(3);
            attempt.game.StartGame();
            // Read before any more frames run, while the minute granted by the reward is still
            // whole.
            std::string clock = attempt.time.GetRemainingTimeAsString();
            // Without a reward the next tick finds the time still out.
            attempt.frames.Run(0.2);

            EXPECT_EQ(attempt.ads.placements.size(), static_cast<size_t>(timeOut));
            EXPECT_EQ(attempt.ads.placements.back(), "gameplay_out_of_time");
            EXPECT_EQ(attempt.game.LevelLostScreenShown(), !c.revived);
            EXPECT_EQ(attempt.manager.ReviveCount(), c.revived ? timeOut : 0);
            // A time-out takes the first-try mark away and a rewarded revive gives it back, so the
            // flag follows the ad's answer.
            EXPECT_EQ(attempt.manager.LevelWonOnFirstTry(), c.revived);
            if (c.revived) {
                EXPECT_EQ(clock, "01:00");
                EXPECT_NE(attempt.ui.CurrentState(), &attempt.revivePopup);
            } else {
                EXPECT_EQ(attempt.ui.CurrentState(), &(attempt.*c.screen));
            }
        }
    }
}

TEST(GameManagerTest, ARevivedWinIsFirstTryButARetryAfterFailingIsNot)
{
    // The revive undoes the loss, so the win counts as a first try and moves the journey on.
    Attempt revived;
    revived.game.Initialize();
    revived.TimeOut();
    revived.game.StartGame();
    revived.FindAll();
    revived.game.WinGame();
    EXPECT_EQ(revived.flow.wins, std::vector<bool>{true});
    EXPECT_EQ(revived.journey.steps, 1);

    Attempt retried;
    retried.game.Initialize();
    retried.TimeOut();
    // Giving up and then calling Initialize restores the full 20 seconds and clears the lost
    // screen, but not the first-try mark. The later win is therefore passed on as false and the
    // journey stays where it was.
    retried.game.LevelLost();
    retried.game.Initialize();
    EXPECT_FALSE(retried.game.LevelLostScreenShown());
    EXPECT_EQ(retried.time.GetRemainingTimeAsInt(), 20);
    retried.FindAll();
    retried.game.WinGame();
    EXPECT_EQ(retried.flow.wins, std::vector<bool>{false});
    EXPECT_EQ(retried.journey.steps, 0);
}

TEST(GameManagerTest, TheAttemptIsReportedStepByStep)
{
    Attempt attempt(2, 10);
    attempt.game.Initialize();
    attempt.TimeOut();
    attempt.game.StartGame();
    // Spends one hint from the stock of 3. It finds nothing by itself, so the next time-out still
    // reports 0 found, now with 1 hint used and 2 left.
    attempt.hints.ShowHint();
    attempt.TimeOut();
    attempt.game.StartGame();
    attempt.frames.Run(4.9);
    attempt.FindAll();
    attempt.game.WinGame();

    // Builds the long form shared by the time-out, revive and win events. The hints left are
    // worked out as 3 minus those used, so it fits only an attempt that starts with the fixture's
    // stock.
    auto full = [](const char* event, int time, int left, int hints, int revives, int found) {
        return std::string(event) + "(level_id: 1 (Long), hints: " + std::to_string(3 - hints)
            + " (Long), time: " + std::to_string(time) + " (Long), time_left: "
            + std::to_string(left) + " (Long), hints_used: " + std::to_string(hints)
            + " (Long), revive_used: " + std::to_string(revives)
            + " (Long), diffs_total: 2 (Long), diffs_found: " + std::to_string(found) + " (Long))";
    };
    // The time adds up over the revives: 20 seconds to the first time-out, 60 more to the second,
    // then 4.9 counted as 5, which makes 85 with 55 left. A revive is already included in the
    // count that its own event reports.
    EXPECT_EQ(attempt.analytics.Lines(),
        (std::vector<std::string>{
            "level_start(level_id: 1 (Long), hints: 3 (Long))",
            full("level_timeup_open", 20, 0, 0, 0, 0),
            full("level_revive", 20, 60, 0, 1, 0),
            "hint_used(level_id: 1 (Long), type: stock (String), diff_number: 0 (Long))",
            full("level_timeup_open", 80, 0, 1, 1, 0),
            full("level_revive", 80, 60, 1, 2, 0),
            full("level_won", 85, 55, 1, 2, 2),
        }));
}

// A level resumed after a restart keeps the finds of the attempt before (they count over
// all attempts), yet the board starts afresh: what is reported is this attempt's finds,
// never more than the level has.
TEST(GameManagerTest, AResumedLevelReportsTheFindsOfThisAttemptOnly)
{
    Attempt attempt(6, 10);
    // As a reload of the same level leaves the record: two found before, none on the board.
    attempt.currentLevelData.MutableValue()->TotalFoundDifferencesCount = 2;
    attempt.game.Initialize();
    attempt.manager.MarkDifference(0);
    attempt.TimeOut();
    attempt.game.StartGame();
    // Marks all six ids, the one found before the time-out among them. The attempt still reports 6
    // found, while the running total goes up by another 6.
    attempt.FindAll();
    attempt.game.WinGame();

    std::vector<std::string> found;
    for (const std::string& line : attempt.analytics.Lines()) {
        // Picks out the events that carry the difference counts, so level_start is passed over.
        // The searched text is 36 characters long, and skipping that many leaves just the found
        // count and its type.
        const size_t at = line.find("diffs_total: 6 (Long), diffs_found: ");
        if (at != std::string::npos)
            found.push_back(line.substr(0, line.find('(')) + " " + line.substr(at + 36));
    }
    EXPECT_EQ(found,
        (std::vector<std::string>{
            "level_timeup_open 1 (Long))", "level_revive 1 (Long))", "level_won 6 (Long))"}));
    EXPECT_EQ(attempt.manager.TotalFoundDifferencesCount(), 2 + 1 + 6)
        << "the record still counts every find of every attempt";
}

TEST(GameManagerTest, QuittingReportsTheTimeSpentSoFar)
{
    Attempt attempt(3, 10);
    attempt.game.Initialize();
    attempt.frames.Run(7.9);
    // Empties the recorder of what Initialize sent, so that the quit event is the single one left
    // to check.
    attempt.analytics.Take();
    attempt.game.OnLevelQuit();
    ASSERT_EQ(attempt.analytics.Events().size(), 1u);
    // 7.9 seconds count as 8, and 8 spent plus 22 left make up the budget of 3 x 10.
    EXPECT_EQ(attempt.analytics.Lines()[0],
        "level_quit(level_id: 1 (Long), hints: 3 (Long), time: 8 (Long), time_left: 22 (Long), "
        "hints_used: 0 (Long), revive_used: 0 (Long), diffs_total: 3 (Long), diffs_found: 0 "
        "(Long))");
}

TEST(GameManagerTest, OnlyTargetLevelsAreMarketingMilestones)
{
    struct Case {
        int level;
        bool milestone;
    };
    for (const Case& c : std::vector<Case>{{10, true}, {25, true}, {11, false}}) {
        Attempt attempt;
        // The level number is set before Initialize. 10 and 25 are in the fixture's target list,
        // 11 is not.
        attempt.currentLevel.SetValue(c.level);
        attempt.game.Initialize();
        attempt.FindAll();
        attempt.game.WinGame();
        std::string name = "level_" + std::to_string(c.level);
        // A milestone goes out twice under the same name: once as an attribution command through
        // the facade, and once as an analytics event without parameters, which is the last line
        // sent.
        EXPECT_EQ(attempt.attributions,
            c.milestone ? std::vector<std::string>{name} : std::vector<std::string>{});
        EXPECT_EQ(attempt.Count(name), c.milestone ? 1 : 0);
        EXPECT_EQ(attempt.analytics.Lines().back() == name + "()", c.milestone);
    }
}

TEST(GameManagerTest, GoingToTheBackgroundCommitsTheSecondsOnlyDuringALevel)
{
    for (bool shown : {true, false}) {
        Attempt attempt(3, 10);
        attempt.game.Initialize();
        // Hiding the level screen stands for being elsewhere in the app. The 6.9 seconds then stay
        // out of the record, while with the screen shown they go in as 7.
        attempt.screen.SetActive(shown);
        attempt.frames.Run(6.9);
        attempt.game.OnApplicationPause(true);
        // Coming back must not add the same seconds a second time.
        attempt.game.OnApplicationPause(false);
        EXPECT_EQ(attempt.manager.TotalSecondCount(), shown ? 7 : 0) << shown;
    }
}

// Heard from the app's own pause notifications: going to the background mid-level puts
// the seconds into the record and marks it for the save that follows; coming back, or a
// second pause with no time run, adds and marks nothing.
TEST(GameManagerTest, TheAppsPauseCommitsAndMarksTheSecondsForSavingOnlyDuringALevel)
{
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        Attempt attempt(3, 10);
        CallbackList<bool> pauseChanged;
        attempt.game.ListenToApplicationPause(pauseChanged);
        attempt.game.Initialize();
        attempt.screen.SetActive(shown);
        attempt.frames.Run(6.9);
        int marked = 0;
        // Subscribed after the seconds have been played, so the counter sees just the changes that
        // the pause notifications cause.
        Subscription saving = attempt.currentLevelData.Subscribe([&] { ++marked; });

        pauseChanged.Invoke(true);
        EXPECT_EQ(attempt.manager.TotalSecondCount(), shown ? 7 : 0);
        EXPECT_EQ(marked, shown ? 1 : 0);
        pauseChanged.Invoke(false);
        // No frames run between the two pauses, so there is nothing new to commit, and the record
        // must not be marked for saving again.
        pauseChanged.Invoke(true);
        EXPECT_EQ(attempt.manager.TotalSecondCount(), shown ? 7 : 0);
        EXPECT_EQ(marked, shown ? 1 : 0);
    }
}

TEST(GameManagerTest, TapsOnTheBoardAreJudgedOnlyWhileTheAttemptIsPlayed)
{
    BoardAttempt attempt;
    int left = attempt.time.GetRemainingTimeAsInt();
    ASSERT_EQ(left, 10 * attempt.manager.DifferenceCount());

    Vector2 miss = attempt.PlainPoint();
    attempt.Tap(miss);
    // The tap itself takes a slow tick or so.
    EXPECT_GE(attempt.time.GetRemainingTimeAsInt(), left - 11);
    EXPECT_LE(attempt.time.GetRemainingTimeAsInt(), left - 10);
    EXPECT_EQ(attempt.haptics, 1);
    EXPECT_NEAR(attempt.MarkOnScreen().x, miss.x, 0.5f);
    EXPECT_NEAR(attempt.MarkOnScreen().y, miss.y, 0.5f);

    attempt.TimeOut();
    // With the time out, neither a miss nor a real difference may have an effect: no second buzz,
    // no find, and the revive popup stays open.
    attempt.Tap(miss);
    attempt.Tap(attempt.DifferencePoint(0));
    EXPECT_EQ(attempt.haptics, 1);
    EXPECT_EQ(attempt.manager.CurrentFoundDifferenceCount(), 0);
    EXPECT_EQ(attempt.ui.CurrentState(), &attempt.revivePopup);

    attempt.game.StartGame();
    // Parked off screen until the next mistake.
    EXPECT_EQ(attempt.view->mistake.Transform().AnchoredPosition().x, 10000);
    for (int id = 0; id < attempt.manager.DifferenceCount(); ++id)
        attempt.Tap(attempt.DifferencePoint(id));
    // The test does not call WinGame here. The board reports the last find and then the win by
    // itself, and the five seconds give it time to do so.
    attempt.frames.Run(5);
    EXPECT_EQ(attempt.flow.wins, std::vector<bool>{true});
    EXPECT_EQ(attempt.Count("level_won"), 1);
}

TEST(GameManagerTest, TheHintButtonWorksOnlyWhileTheAttemptIsPlayed)
{
    HintButtonAttempt attempt;
    attempt.game.Initialize();
    EXPECT_TRUE(attempt.button.IsActive());
    attempt.TimeOut();
    EXPECT_FALSE(attempt.button.IsActive());

    // Starting the attempt again brings the button back after the time-out had hidden it.
    attempt.game.Initialize();
    EXPECT_TRUE(attempt.button.IsActive());
    attempt.FindAll();
    attempt.game.WinGame();
    EXPECT_FALSE(attempt.button.IsActive());
    int stock = attempt.hints.HintCount();
    // Calls the button's method directly, past the fact that it is inactive, to show that the won
    // level itself blocks the hint and the stock is not spent.
    attempt.button.ShowHint();
    EXPECT_EQ(attempt.hints.HintCount(), stock) << "no hint once the level is won";
}

TEST(GameManagerTest, AReviveSetsTheHintButtonsFreeTimeRunningAgain)
{
    HintButtonAttempt attempt;
    attempt.hints.GrantFreeHints(30);
    attempt.game.Initialize();
    attempt.TimeOut();
    attempt.frames.Run(3);
    // The 20-second budget has run out, so the text stands at 30:00 less 0:20, and the 3 seconds
    // spent waiting do not move it.
    EXPECT_EQ(attempt.button.freeHintTimer->GetText(), "29:40") << "stopped at the time-out";
    attempt.game.StartGame();
    attempt.frames.Run(3);
    // Only the text had stopped; the free time kept running. By now 20.5 + 3 + 3 = 26.5 seconds
    // have passed, which leaves 29:33. Had the wait been left out, it would read 29:36.
    EXPECT_EQ(attempt.button.freeHintTimer->GetText(), "29:33");
}
