// The countdown on the game screen: its text, the penalty flash and what leaving the
// screen does to the countdown.

#include "game/gameplay/TimeManagerDisplay.h"

#include "engine/render/Shapes.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "engine/tween/TweenEngine.h"
#include "framework/ui/UIAnimatable.h"
#include "game/gameplay/TimeManager.h"
#include "game/gameplay/TimeManagerDisplayBuilder.h"

#include "support/FrameStepper.h"
#include "support/TextureFactories.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

// Records the flash's opens and closes instead of tweening.
class CountingAnimation final : public UIAnimationBase {
public:
    // The counter is held by reference, so each animation adds to the fixture's own opens or
    // closes, and a test can read the count after the animation has been moved into the display.
    explicit CountingAnimation(int& plays)
        : _plays(plays)
    {
    }
    // Counts each call whatever its arguments are. The empty handle means no tween runs, so these
    // tests measure when a flash opens or closes, not how it looks.
    TweenHandle Play(int, bool) override
    {
        ++_plays;
        return {};
    }
    void SetStartValue(bool) override { }

private:
    int& _plays;
};

// Wires the display by hand, where the builder test at the end uses BuildTimeManagerDisplay, so
// that counting animations can take the place of real ones.
class TimeManagerDisplayTest : public ::testing::Test {
protected:
    TimeManagerDisplayTest()
        : scene(frames.scheduler)
        , root(scene.CreateRoot("Game"))
    {
        // Nothing else in the fixture updates the scene or the tweens, so both advance only when a
        // test steps frames.
        frames.afterUpdate = [this] {
            scene.Update();
            tweens.Update(frames.clock.FrameDelta(), frames.clock.RealFrameDelta());
        };
        Node& timer = root.CreateChild("Timer");
        Node& flash = timer.CreateChild("Flash");
        display = &root.AddComponent<TimeManagerDisplay>(time);
        display->timerObject = &timer;
        display->timeText = &timer.AddComponent<Text>();
        display->timeRemovalText = &flash.AddComponent<Text>();
        display->animatable = &flash.AddComponent<UIAnimatable>(tweens);
        display->openAnim = std::make_unique<CountingAnimation>(opens);
        display->closeAnim = std::make_unique<CountingAnimation>(closes);
        display->animatable->closePlayBackwards = false;
        time.Initialize();
    }
    const std::string& Shown() const { return display->timeText->GetText(); }
    static double FlashSeconds() { return TimeManagerDisplay::FlashSeconds; }

    // Members are constructed in this order: frames comes first because scene and time take its
    // scheduler, and scene precedes root, which is created from it.
    vistrel::testing::FrameStepper frames;
    Scene scene;
    TweenEngine tweens;
    Node& root;
    TimeManager time{frames.scheduler};
    TimeManagerDisplay* display = nullptr;
    int opens = 0;
    int closes = 0;
};

} // namespace

TEST_F(TimeManagerDisplayTest, ARestartShowsTheNewTimeAtOnce)
{
    display->Activated();
    time.ResetTime(210);
    EXPECT_EQ(Shown(), "03:30");
    frames.Run(1.1);
    EXPECT_EQ(Shown(), "03:29");
}

// The attempt starts before its screen is shown: the screen's first frame already shows
// this attempt's time, not the last one's.
TEST_F(TimeManagerDisplayTest, ShownAfterTheRestartItShowsTheNewTimeOnItsFirstFrame)
{
    display->Activated();
    time.ResetTime(90);
    display->Deactivated();
    // The new attempt is set up while the display is inactive, and no frame runs before the check.
    // Activated itself must therefore write the text: 150 seconds reads 02:30, while the last
    // attempt's 90 would read 01:30.
    time.Initialize();
    time.ResetTime(150);
    display->Activated();
    EXPECT_EQ(Shown(), "02:30");
}

TEST_F(TimeManagerDisplayTest, TwoQuickPenaltiesFlashAndCloseAfterTheSecond)
{
    display->Activated();
    time.ResetTime(100);
    time.RemoveTime(10);
    EXPECT_EQ(display->timeRemovalText->GetText(), "-10s");
    EXPECT_EQ(Shown(), "01:30");
    frames.Run(0.5);
    time.RemoveTime(10);
    EXPECT_EQ(opens, 2);
    // This is 1.1 seconds after the first penalty but only 0.6 after the second. The single close
    // must come by 0.8 seconds after the second, so the test depends on a flash delay between
    // those two values.
    frames.Run(0.6);
    EXPECT_EQ(closes, 0) << "the first close was cancelled by the second tap";
    frames.Run(0.2);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(Shown(), "01:18");
}

TEST_F(TimeManagerDisplayTest, QuickPenaltiesAddUpOnTheFlashUntilItCloses)
{
    display->Activated();
    time.ResetTime(100);
    // Five misses within a second: the flash pops up for each and says what they cost.
    const char* shown[] = {"-10s", "-20s", "-30s", "-40s", "-50s"};
    // The 0.2 second gaps are shorter than the flash delay, so the total keeps growing. The five
    // gaps also use up one second of countdown: 100 - 50 - 1 leaves 49.
    for (const char* text : shown) {
        time.RemoveTime(10);
        EXPECT_EQ(display->timeRemovalText->GetText(), text);
        frames.Run(0.2);
    }
    EXPECT_EQ(opens, 5);
    EXPECT_EQ(Shown(), "00:49");
    // Once it has closed, the next penalty counts on its own again.
    frames.Run(FlashSeconds());
    EXPECT_EQ(closes, 1);
    time.RemoveTime(10);
    EXPECT_EQ(display->timeRemovalText->GetText(), "-10s");
    // So does the first one of a new visit to the screen.
    display->Deactivated();
    display->Activated();
    // Leaving the screen stopped the countdown, and a stopped countdown ignores penalties, so it
    // has to be restarted first. The flash was still open at -10s when the screen was left; a
    // total carried over would read -20s.
    time.ResetTime(100);
    time.RemoveTime(10);
    EXPECT_EQ(display->timeRemovalText->GetText(), "-10s");
}

TEST_F(TimeManagerDisplayTest, AfterStopAPenaltyChangesNothing)
{
    display->Activated();
    time.ResetTime(100);
    time.Stop();
    time.RemoveTime(10);
    EXPECT_EQ(opens, 0);
    EXPECT_EQ(Shown(), "01:40");
}

TEST_F(TimeManagerDisplayTest, AfterATimeOutTheTextStaysAtZeroUntilTheScreenIsLeft)
{
    display->Activated();
    time.ResetTime(1);
    // Runs two seconds past the end to show that the text neither goes below zero nor starts
    // again.
    frames.Run(3.0);
    EXPECT_EQ(Shown(), "00:00");
    display->Deactivated();
    EXPECT_TRUE(time.Finished());
    // The display gives the flash's animations back when the screen closes.
    EXPECT_FALSE(display->animatable->openAnimation);
    EXPECT_TRUE(display->openAnim);
}

TEST_F(TimeManagerDisplayTest, LeavingTheScreenStopsTheCountdown)
{
    display->Activated();
    time.ResetTime(100);
    display->Deactivated();
    // Either effect would show in the result: two seconds of countdown would leave 98, the penalty
    // alone 90.
    frames.Run(2.0);
    time.RemoveTime(10);
    EXPECT_EQ(time.GetRemainingTimeAsInt(), 100);
}

TEST_F(TimeManagerDisplayTest, TheTutorialHidesTheTimerAndStopsTheCountdown)
{
    display->Activated();
    time.ResetTime(100);
    display->Hide();
    EXPECT_FALSE(display->timerObject->ActiveSelf());
    time.RemoveTime(10);
    EXPECT_EQ(time.GetRemainingTimeAsInt(), 100);
}

namespace {

using vistrel::testing::BlankFactory;

} // namespace

TEST(TimeManagerDisplayBuilderTest, TheBuiltFlashPopsOutForAPenaltyAndShrinksAway)
{
    vistrel::testing::FrameStepper frames;
    Scene scene(frames.scheduler);
    TweenEngine tweens;
    frames.afterUpdate = [&] {
        scene.Update();
        tweens.Update(frames.clock.FrameDelta(), frames.clock.RealFrameDelta());
    };
    BlankFactory factory;
    Shapes shapes(factory, 1);
    TimeManager time(frames.scheduler);
    TimeManagerDisplay& display
        = BuildTimeManagerDisplay(scene.CreateRoot("Game"), shapes, tweens, time);
    time.Initialize();
    display.Activated();
    time.ResetTime(65);
    EXPECT_EQ(display.timeText->GetText(), "01:05");
    Node& flash = display.animatable->GetNode();
    // The flash is scaled to nothing until a penalty opens it. Real tweens run here, so the checks
    // at 0.5 and 1.1 seconds leave time for the pop to finish, then for the delay and the shrink.
    EXPECT_EQ(flash.Transform().LocalScale().x, 0);
    time.RemoveTime(10);
    frames.Run(0.5);
    EXPECT_FLOAT_EQ(flash.Transform().LocalScale().x, 1);
    EXPECT_EQ(display.timeRemovalText->GetText(), "-10s");
    frames.Run(0.6);
    EXPECT_EQ(flash.Transform().LocalScale().x, 0);
}
