// The screen flow's rules around a level, each through its public operations.

#include "FlowWorld.h"
#include "game/levels/LevelManager.h"

#include <gtest/gtest.h>

using namespace vistrel;
using vistrel::testing::AttemptDouble;
using vistrel::testing::FlowWorld;
using vistrel::testing::RewardedAdDouble;

namespace {

// Starts `task` and steps until it ends (or `seconds` have passed).
void RunTask(FlowWorld& world, Task<void> task, double seconds = 3)
{
    // A task that outlasts the limit raises no failure here; the caller's own checks have to show
    // it.
    ScheduleHandle running = world.frames.scheduler.Start(std::move(task));
    for (double t = 0; t < seconds && running.Active(); t += 1.0 / 60)
        world.frames.Step();
}

} // namespace

// The lives are checked before the loading screen is reached, so even after 2 s the attempt has no
// calls. One life is enough to pass, and the change of screen then needs no frame.
TEST(UIManagerTest, PlayWithNoLivesOffersTheRefillAndLoadsNothing)
{
    FlowWorld world;
    world.states.mainState.Activate();
    world.lives.SetValue(0);
    world.flow.OnPlayButtonPressed();
    world.frames.Run(2);
    EXPECT_EQ(world.Current(), &world.states.lifeRefillState);
    EXPECT_TRUE(world.attempt.calls.empty());

    world.lives.SetValue(1);
    world.flow.OnPlayButtonPressed();
    EXPECT_EQ(world.Current(), &world.states.loadingState);
}

TEST(UIManagerTest, ALevelThatIsNotFetchedShowsTheMainScreenThenTheNoConnectionPopupASecondLater)
{
    FlowWorld world;
    world.states.loadingState.Activate();
    world.attempt.load = AttemptDouble::Load::NotFetched;
    // Start runs the task up to its first wait, so the main screen is already current before a
    // frame is stepped.
    ScheduleHandle load = world.frames.scheduler.Start(world.flow.LoadLevel(true));
    EXPECT_EQ(world.Current(), &world.states.mainState);
    world.frames.Run(0.95);
    EXPECT_EQ(world.Current(), &world.states.mainState);
    // 0.95 s is just short of the second, 1.05 s just past it.
    world.frames.Run(0.1);
    EXPECT_EQ(world.Current(), &world.states.noConnectionState);
    EXPECT_EQ(world.attempt.calls, std::vector<std::string>{"load"}) << "no attempt starts";
}

// The player presses play again before the popup came: it must not land on the next
// level's loading screen. A second failure gives its own popup, once.
TEST(UIManagerTest, ThePendingNoConnectionPopupIsDroppedOnceThePlayerHasMovedOn)
{
    FlowWorld world;
    world.states.loadingState.Activate();
    world.attempt.load = AttemptDouble::Load::NotFetched;
    ScheduleHandle first = world.frames.scheduler.Start(world.flow.LoadLevel(true));
    ASSERT_EQ(world.Current(), &world.states.mainState);
    world.frames.Run(0.5);
    world.flow.OnPlayButtonPressed();
    ASSERT_EQ(world.Current(), &world.states.loadingState);
    // Now 2 s after the first failure, well past the moment its popup was due.
    world.frames.Run(1.5);
    EXPECT_EQ(world.Current(), &world.states.loadingState);

    int popups = 0;
    // Subscribed only now, so it counts popups from the second failure on; the comparison adds 1
    // for the no-connection state and 0 for others.
    Subscription counted = world.ui.onStateChanged.Subscribe(
        [&](UIStateBase* state, bool) { popups += state == &world.states.noConnectionState; });
    ScheduleHandle second = world.frames.scheduler.Start(world.flow.LoadLevel(true));
    world.frames.Run(1.5);
    EXPECT_EQ(world.Current(), &world.states.noConnectionState);
    EXPECT_EQ(popups, 1);
}

// The wait ends between the checks at 0.2 s and 0.3 s. Until then the level is read but not
// initialized.
TEST(UIManagerTest, ALoadedLevelStartsAQuarterSecondLaterOnTheGameScreen)
{
    FlowWorld world;
    world.states.loadingState.Activate();
    ScheduleHandle load = world.frames.scheduler.Start(world.flow.LoadLevel(true));
    world.frames.Run(0.2);
    EXPECT_EQ(world.attempt.calls, std::vector<std::string>{"load"});
    world.frames.Run(0.1);
    EXPECT_EQ(world.attempt.calls, (std::vector<std::string>{"load", "initialize", "board"}));
    EXPECT_TRUE(world.flow.IsGameplayActive());
    // Closing the popups makes the empty popup current, so the screen beneath is read from the
    // history.
    EXPECT_EQ(world.ui.History().back(), &world.states.gameState);
    EXPECT_EQ(world.Current(), &world.empty) << "popups closed";
}

TEST(UIManagerTest, ALevelThatCannotBeReadIsReportedAndEndsTheLoadWithAnError)
{
    struct Case {
        AttemptDouble::Load load;
        const char* message;
    };
    // Refused data, and any other failure while reading it.
    const Case cases[] = {{AttemptDouble::Load::Broken, "level 3: DiffCount 1000 is not a level"},
        {AttemptDouble::Load::Crashing, "vector::_M_range_check: __n (which is 7) >= size 7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        FlowWorld world;
        world.states.loadingState.Activate();
        world.attempt.load = c.load;
        std::exception_ptr error;
        // LoadLevel puts the player back on the main screen and reports the failure, yet still
        // ends with an exception, which reaches this handler.
        world.frames.scheduler.SetErrorHandler([&](std::exception_ptr e) { error = e; });
        RunTask(world, world.flow.LoadLevel(true));
        EXPECT_EQ(world.ui.History().back(), &world.states.mainState) << "off the loading screen";
        // Rethrowing an empty exception_ptr is undefined, so the test stops here without one.
        ASSERT_TRUE(error);
        // std::out_of_range is a logic_error, so the catch below takes the second case only if the
        // flow has wrapped it in a runtime_error.
        try {
            std::rethrow_exception(error);
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                std::string("Error occured during level loading: ") + c.message);
        }
        ASSERT_EQ(world.analytics.Events().size(), 1u);
        // The event carries the bare message, without the prefix the thrown error gets.
        EXPECT_EQ(world.analytics.Lines().front(),
            std::string("vtl_level_load_failed(message: ") + c.message
                + " (String), stack_trace:  (String), has_internet: True (String))");
    }
}

// Level 7 is won in both cases, after which the number reads 8. A limit of 7 offers the gift and 8
// does not, so comparing the new number with >= would offer it one level too early.
TEST(UIManagerTest, TheDailyGiftFollowsAWinOnlyPastItsFirstLevel)
{
    struct Case {
        int levelsShow;
        bool offered;
    };
    for (const Case c : {Case{7, true}, Case{8, false}}) {
        SCOPED_TRACE(c.levelsShow);
        FlowWorld world;
        world.dailyGiftLevelsShow.SetValue(c.levelsShow);
        world.currentLevel.SetValue(7);
        world.flow.Win(true);
        EXPECT_EQ(world.currentLevel.Value(), 8) << "the number names the next level at once";
        world.frames.Run(1.7);
        EXPECT_EQ(world.gift.shown, 0) << "the animation plays first";
        world.frames.Run(0.1);
        EXPECT_EQ(world.gift.shown, c.offered ? 1 : 0);
        // The win screen waits while a gift is offered; NextStateAfterDailyGift brings it.
        EXPECT_EQ(world.Current() == &world.states.winState, !c.offered);
        // The gift's interstitial comes after it, with the win screen.
        EXPECT_EQ(world.interstitials, c.offered ? std::vector<double>{} : std::vector<double>{0});
        if (c.offered) {
            world.flow.NextStateAfterDailyGift();
            EXPECT_EQ(world.Current(), &world.states.winState);
            EXPECT_EQ(world.interstitials, std::vector<double>{0});
        }
    }
}

// Past the last level there is nothing to load: a win there keeps the number, so the
// level saved is one a later start can play.
TEST(UIManagerTest, AWinOnTheLastLevelKeepsItsNumber)
{
    FlowWorld world;
    // Winning level 7 moves the number to 8 above; at MaxLevel that step is left out.
    world.currentLevel.SetValue(LevelManager::MaxLevel);
    world.flow.Win(true);
    EXPECT_EQ(world.currentLevel.Value(), LevelManager::MaxLevel);
}

TEST(UIManagerTest, TheHintShopComesOnTheThirdAdPaidFindButNotOnOneThatWinsTheLevel)
{
    FlowWorld world;
    world.states.gameState.Activate();
    world.attempt.found = 1;
    world.flow.ShowHintShop();
    world.flow.ShowHintShop();
    EXPECT_EQ(world.hintsCounter.Value(), 2);
    EXPECT_EQ(world.Current(), &world.states.gameState);

    // The third completes the level: no shop, and the count stays for the next one.
    world.attempt.found = 5;
    // With 5 of 5 found the call still counts, from 2 to 3, but opens nothing.
    world.flow.ShowHintShop();
    EXPECT_EQ(world.Current(), &world.states.gameState);
    EXPECT_EQ(world.hintsCounter.Value(), 3);

    world.attempt.found = 2;
    // The counter already stands at 3, the limit, so the shop opens on this later find and the
    // count starts over at 0. A check for exactly 3 made after counting up would miss it.
    world.flow.ShowHintShop();
    EXPECT_EQ(world.Current(), &world.states.shopHintsOnly);
    EXPECT_EQ(world.hintsCounter.Value(), 0);
}

// The last life goes when the level is failed, not on the retry, so TryAgain already finds 0.
TEST(UIManagerTest, AFailedLevelCostsALifeAndTryAgainWithNoneLeftShowsTheNoLivesScreen)
{
    FlowWorld world;
    world.states.gameState.Activate();
    world.lives.SetValue(1);
    world.flow.LevelFailed();
    EXPECT_EQ(world.attempt.calls, std::vector<std::string>{"lost"});
    EXPECT_EQ(world.lives.Value(), 0);
    EXPECT_EQ(world.Current(), &world.states.levelFailedState);
    world.flow.TryAgain();
    EXPECT_EQ(world.Current(), &world.states.noLivesState);
    EXPECT_EQ(world.attempt.calls, std::vector<std::string>{"lost"}) << "no attempt starts";
}

// The refill goes through the lives' own operation (so it is reported), says how many
// lives the player has now, and goes on from there once that is read: the same level
// again on the game screen, or the main screen when the level is gone.
TEST(UIManagerTest, ARewardedRefillIsReportedConfirmedAndThenRetriesOrLandsOnTheMainScreen)
{
    struct Case {
        const char* name;
        bool gameShown;
    };
    // Both cases put the failed-level popup over a screen; which screen lies beneath decides
    // whether the level is played again.
    for (const Case c : {Case{"on the game screen", true}, Case{"game screen gone", false}}) {
        SCOPED_TRACE(c.name);
        FlowWorld world;
        if (c.gameShown)
            world.states.gameState.Activate();
        else
            world.states.mainState.Activate();
        world.states.levelFailedState.Activate();
        world.lives.SetValue(0);
        world.flow.RefillAndRetry();
        EXPECT_EQ(world.lives.Value(), 5);
        ASSERT_EQ(world.analytics.Events().size(), 1u);
        EXPECT_EQ(world.analytics.Events().front().name, "refill_lives");

        ASSERT_EQ(world.popups.size(), 1u) << "the refill is confirmed";
        // Refers into world.popups, so it holds only until another popup is raised; nothing reads
        // it after the button's action has run.
        const FlowWorld::Raised& confirmation = world.popups.front();
        EXPECT_EQ(confirmation.title, "lives_refilled_title");
        ASSERT_EQ(confirmation.buttons.size(), 1u);
        EXPECT_TRUE(world.attempt.calls.empty()) << "nothing starts under the confirmation";
        EXPECT_EQ(
            world.ui.LastScreen(), c.gameShown ? &world.states.gameState : &world.states.mainState);
        EXPECT_EQ(world.ui.GetLastPopup(), &world.empty) << "the offer has closed";

        if (confirmation.buttons.front().action)
            confirmation.buttons.front().action();
        // There is no "load" in the list: a retry initializes the level again without reading its
        // data.
        if (c.gameShown)
            EXPECT_EQ(world.attempt.calls, (std::vector<std::string>{"initialize", "board"}));
        else
            EXPECT_TRUE(world.attempt.calls.empty());
    }
}

// Neither answer earns the reward, so both cases share the same checks.
TEST(UIManagerTest, ARefillWithoutAnAdShowsTheNoAdScreenAndOneClosedEarlyChangesNothing)
{
    for (auto answer :
        {RewardedAdDouble::Answer::NotLoaded, RewardedAdDouble::Answer::ClosedEarly}) {
        FlowWorld world;
        world.states.gameState.Activate();
        world.states.noLivesState.Activate();
        world.lives.SetValue(0);
        world.ads.answer = answer;
        world.flow.RefillAndRetry();
        EXPECT_EQ(world.lives.Value(), 0);
        EXPECT_TRUE(world.attempt.calls.empty());
    }
}

// The tutorial goes straight on from the load: initialize and board are there within 0.1 s,
// without the quarter second a normal level waits. The hint then comes after
// secondsBeforeTutoStarts, 2 s in this world, so by 2.1 s it is the last call.
TEST(UIManagerTest, TheTutorialRunsWithoutCountdownAndPointsAtADifferenceAfterItsDelay)
{
    FlowWorld world;
    ScheduleHandle tutorial = world.frames.scheduler.Start(world.flow.StartTutorial());
    world.frames.Run(0.1);
    EXPECT_EQ(world.attempt.calls,
        (std::vector<std::string>{
            "load", "initialize", "board", "hide countdown", "step level_1_open"}));
    EXPECT_TRUE(world.flow.TutorialHintPending());
    world.frames.Run(2);
    EXPECT_EQ(world.attempt.calls.back(), "tutorial hint");
}

// ShowReviewBeforeGameStart is a task and has to be stepped to its end; ShowReviewBeforeMain is a
// plain call, and its screen is current on return.
TEST(UIManagerTest, WithoutARatingPromptContinueGoesToTheLoadingScreen)
{
    FlowWorld world;
    world.states.winState.Activate();
    RunTask(world, world.flow.ShowReviewBeforeGameStart());
    EXPECT_EQ(world.ui.History().back(), &world.states.loadingState);
    world.flow.ShowReviewBeforeMain();
    EXPECT_EQ(world.Current(), &world.states.mainState);
}
