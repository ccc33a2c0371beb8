// The revive offer's bar on its own popup, opened and closed through the screen system
// the way the game does it (from inside the frame's scheduled work), on frames of
// uneven length.

#include "game/gameplay/ReviveScreenTimer.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "framework/events/SimpleEvent.h"
#include "framework/systems/BuiltInResources.h"
#include "framework/ui/TransitionBase.h"
#include "framework/ui/UIBehaviour.h"
#include "framework/ui/UISystem.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace vistrel;

namespace {

// Frame lengths as a slow, uneven window gives them, one long hitch among them.
constexpr double UnevenFrames[] = {0.004, 0.031, 0.017, 0.25, 0.009, 0.022, 0.016, 0.1};

class ReviveScreenTimerTest : public ::testing::Test {
protected:
    ReviveScreenTimerTest()
        : resources("/nonexistent")
        , context{frames.clock, frames.scheduler, resources, {}}
        , ui(context)
        , empty("Empty", ui)
        , game("Game", ui)
        , revive("Revive", ui)
        , noAd("NoAd", ui)
        , scene(frames.scheduler)
    {
        ui.SetEmptyPopup(empty);
        ui.Initialize();
        frames.afterUpdate = [this] { scene.Update(); };
        Node& root = scene.CreateRoot("RevivePopup");
        Node& content = root.CreateChild("Content");
        Node& track = content.CreateChild("Track");
        bar = &track.CreateChild("Bar");
        bar->Transform().SetSize({640, 24});
        timer = &track.AddComponent<ReviveScreenTimer>(*bar, &timeUp);
        auto& popup = root.AddComponent<UIBehaviour>(ui, instant);
        popup.activeStates = {&revive};
        heard = timeUp.Subscribe([this] {
            ++timeUps;
            if (!firstTimeUp)
                firstTimeUp = frames.clock.RealTimeSinceStart();
            if (onTimeUp)
                onTimeUp();
        });
        frames.Step();
        game.Activate();
    }

    // The next frame of the uneven pattern.
    void UnevenFrame() { frames.Step(UnevenFrames[_next++ % std::size(UnevenFrames)]); }
    // Runs `step` inside the next frame's scheduled work, where a time-out or a press
    // opens the offer, and answers when that was.
    double InNextFrame(const std::function<void()>& step, double frame)
    {
        double ranAt = 0;
        ScheduleHandle run = frames.scheduler.After(0, [&] {
            ranAt = frames.clock.RealTimeSinceStart();
            step();
        });
        frames.Step(frame);
        return ranAt;
    }
    double OpenInNextFrame(UIStateBase& state, double frame)
    {
        return InNextFrame([&] { state.Activate(); }, frame);
    }
    // Uneven frames until the time is up, or for `limit` seconds.
    void UnevenFramesUntilTimeUp(double limit = 10)
    {
        double until = frames.clock.RealTimeSinceStart() + limit;
        while (!firstTimeUp && frames.clock.RealTimeSinceStart() < until)
            UnevenFrame();
    }

    vistrel::testing::FrameStepper frames;
    BuiltInResources resources;
    SystemContext context;
    UISystem ui;
    UIStatePopup empty;
    UIState game;
    UIStatePopup revive, noAd;
    Scene scene;
    TransitionInstantToggle instant;
    SimpleEvent timeUp;
    Subscription heard;
    Node* bar = nullptr;
    ReviveScreenTimer* timer = nullptr;
    int timeUps = 0;
    std::optional<double> firstTimeUp;
    std::function<void()> onTimeUp;

private:
    size_t _next = 0;
};

} // namespace

// The frame that opens the offer may be a long one; none of it counts.
TEST_F(ReviveScreenTimerTest, TheOfferRunsOutFiveSecondsAfterItOpensOnUnevenFrames)
{
    double openedAt = OpenInNextFrame(revive, 0.3);
    EXPECT_FLOAT_EQ(bar->Transform().Width(), 640) << "full as it opens";
    UnevenFramesUntilTimeUp();
    ASSERT_TRUE(firstTimeUp);
    double lasted = *firstTimeUp - openedAt;
    EXPECT_GE(lasted, ReviveScreenTimer::MaxTime);
    EXPECT_LT(lasted, ReviveScreenTimer::MaxTime + 0.25) << "within one frame of five seconds";
    EXPECT_FLOAT_EQ(bar->Transform().Width(), 0);
}

// Re-opened after another popup covered it, or after its own time-up closed it, the offer
// gets a full bar and its whole five seconds again.
TEST_F(ReviveScreenTimerTest, EachOpeningHasAFullBarAndFiveWholeSeconds)
{
    struct Case {
        const char* name;
        std::function<void()> firstOpening;
        std::function<void()> reopen;
    };
    const Case cases[] = {
        {"covered by the no-video popup part-way, then back",
            [this] {
                OpenInNextFrame(revive, 0.2);
                for (int i = 0; i < 40; ++i)
                    UnevenFrame();
                EXPECT_LT(bar->Transform().Width(), 600);
                OpenInNextFrame(noAd, 0.2);
                EXPECT_FLOAT_EQ(bar->Transform().Width(), 640) << "put back as it closed";
            },
            [this] { ui.OnBack(); }},
        {"its time-up gave the level up, which cleared the popups",
            [this] {
                onTimeUp = [this] { ui.ClearAllPopups(); };
                OpenInNextFrame(revive, 0.2);
                UnevenFramesUntilTimeUp();
                ASSERT_TRUE(firstTimeUp);
                EXPECT_EQ(ui.CurrentState(), &empty);
                onTimeUp = nullptr;
                UnevenFrame();
                EXPECT_FLOAT_EQ(bar->Transform().Width(), 640) << "put back as it closed";
            },
            [this] { revive.Activate(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.ClearAllPopups();
        frames.Step();
        firstTimeUp.reset();
        c.firstOpening();
        firstTimeUp.reset();

        double openedAt = InNextFrame(c.reopen, 0.3);
        ASSERT_EQ(ui.CurrentState(), &revive);
        EXPECT_FLOAT_EQ(bar->Transform().Width(), 640);
        UnevenFrame();
        EXPECT_GT(bar->Transform().Width(), 600) << "shrinking from full";
        UnevenFramesUntilTimeUp();
        ASSERT_TRUE(firstTimeUp);
        double lasted = *firstTimeUp - openedAt;
        EXPECT_GE(lasted, ReviveScreenTimer::MaxTime);
        EXPECT_LT(lasted, ReviveScreenTimer::MaxTime + 0.25);
    }
}
