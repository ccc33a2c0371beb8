// The start-up loading scene: its bar, active days and the start-up time, and a start-up
// that hangs on a system that never reports ready, let through by the framework's
// fail-safe.

#include "game/flow/LoadingManager.h"
#include "framework/events/SimpleEvent.h"
#include "framework/systems/BuiltInResources.h"
#include "framework/systems/QuillmereSystem.h"
#include "framework/systems/QuillmereSystemsInitializer.h"
#include "framework/variables/DateTimeVariable.h"
#include "framework/variables/Dispatcher.h"
#include "framework/variables/IntVariable.h"

#include "engine/tween/TweenEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "../../framework/inventory/AnalyticsRecorder.h"
#include "../../support/FrameStepper.h"

using namespace vistrel;
using vistrel::testing::AnalyticsRecorder;

namespace {

// Stepping frames drives the scheduler and, through afterUpdate, the tweens as well. Without that
// hook the waits would pass but no tween would advance.
struct LoadingFlowWorld {
    LoadingFlowWorld()
    {
        frames.afterUpdate = [this] { tweens.Update(1.0 / 60, 1.0 / 60); };
    }
    void Step(double seconds)
    {
        for (double t = 0; t < seconds; t += 1.0 / 60)
            frames.Step();
    }
    // The manager is not started yet, and the test owns it so that it can destroy it and see what
    // that sends. Its two call-backs write into this world, which has to outlive it.
    std::unique_ptr<LoadingManager> Make()
    {
        return std::make_unique<LoadingManager>(LoadingManagerLinks{frames.scheduler, tweens,
            frames.clock, retentionTime, retentionDays, initialized,
            [this](float p) { progress = p; }, [this] { ++handedOver; }});
    }

    vistrel::testing::FrameStepper frames;
    TweenEngine tweens;
    Dispatcher dispatcher{frames.scheduler};
    DateTimeVariable retentionTime{dispatcher, "PlayerData_RetentionTime", DateTime{}};
    IntVariable retentionDays{dispatcher, "PlayerData_RetentionDays", 0};
    SimpleEvent initialized;
    AnalyticsRecorder analytics;
    float progress = -1;
    int handedOver = 0;
};

// Ready at once, or never (a fetch that never ends, a platform call-back that never comes).
class StubSystem : public QuillmereSystem {
public:
    StubSystem(std::string name, SystemContext& context, bool answers)
        : QuillmereSystem(std::move(name), context)
        , _answers(answers)
    {
    }
    // Without an answer the system is left begun but not ready, the state the fail-safe has to
    // end.
    void Initialize() override
    {
        QuillmereSystem::Initialize();
        if (_answers)
            MarkInitialized();
    }

private:
    bool _answers;
};

// The hour counts from one fixed midnight and may pass 24: Day(50) is two days and two hours after
// it.
DateTime Day(int hour)
{
    return *DateTime::FromParts(2026, 6, 1, 0, 0, 0) + TimeSpan::FromHours(hour);
}

} // namespace

// The hold is pinned between two checks after the event: 0.05 + 0.25 = 0.3 s is still too early,
// and 0.1 s more, at 0.4 s, has handed over once.
TEST(LoadingManagerTest, TheBarFillsHalfwayWhileWaitingThenFullAndHandsOverAfterItsHold)
{
    LoadingFlowWorld world;
    auto loading = world.Make();
    loading->Start();
    world.Step(2.5);
    EXPECT_GT(world.progress, 0.1f);
    EXPECT_LT(world.progress, 0.5f);
    world.Step(10);
    EXPECT_NEAR(world.progress, 0.5f, 0.001f) << "waits without limit at half";
    EXPECT_EQ(world.handedOver, 0);
    world.initialized.Invoke();
    world.Step(0.05);
    EXPECT_EQ(world.progress, 1.0f);
    world.Step(0.25);
    EXPECT_EQ(world.handedOver, 0);
    world.Step(0.1);
    EXPECT_EQ(world.handedOver, 1);
}

// Past one minute, a count that wrapped at 60 would show as 15. The 0.5 s after the event covers
// the bar's fill and hold, so the clock reads about 75.2 s, still 75 in whole seconds.
TEST(LoadingManagerTest, AStartOfSeventyFiveSecondsReportsSeventyFive)
{
    LoadingFlowWorld world;
    auto loading = world.Make();
    loading->Start();
    world.frames.Run(74.7);
    world.initialized.Invoke();
    world.frames.Run(0.5);
    ASSERT_EQ(world.handedOver, 1);
    // Drops what was sent up to here, so the line checked below is what the manager's destruction
    // sends.
    world.analytics.Take();
    loading.reset();
    EXPECT_EQ(
        world.analytics.Lines(), std::vector<std::string>{"startup_time(seconds: 75 (Long))"});
}

// The stored time moves only when a day is counted: Day(23) leaves it at Day(0), so Day(25) is
// measured from there, 25 hours on.
TEST(LoadingManagerTest, ActiveDaysCountOncePerDayAndOnlyTheFirstTenAreReported)
{
    LoadingFlowWorld world;
    world.retentionTime.SetValue(Day(0));
    world.retentionDays.SetValue(3);
    LoadingManager::CountActiveDay(world.retentionTime, world.retentionDays, Day(23));
    EXPECT_EQ(world.retentionDays.Value(), 3) << "23 hours: no new day";
    EXPECT_EQ(world.retentionTime.Value(), Day(0));
    LoadingManager::CountActiveDay(world.retentionTime, world.retentionDays, Day(25));
    EXPECT_EQ(world.retentionDays.Value(), 4);
    EXPECT_EQ(world.retentionTime.Value(), Day(25));
    EXPECT_EQ(world.analytics.Lines(), std::vector<std::string>{"active_days_4()"});

    // Clears active_days_4, which the check for no events below would otherwise see. Day(50) is
    // again 25 hours after the stored Day(25), so the count goes from 10 to 11 in silence.
    world.analytics.Take();
    world.retentionDays.SetValue(10);
    LoadingManager::CountActiveDay(world.retentionTime, world.retentionDays, Day(50));
    EXPECT_EQ(world.retentionDays.Value(), 11);
    EXPECT_TRUE(world.analytics.Events().empty()) << "the eleventh day is not reported";
}

// The remote stub never marks itself ready and ui depends on it, so the start-up waits until the 6
// s limit forces it through. The initializer's final event is the one the loading manager waits
// for, which joins the two.
TEST(LoadingManagerTest, AStartThatHangsOnASystemIsLetThroughByItsFailsafe)
{
    LoadingFlowWorld world;
    BuiltInResources noResources(std::filesystem::temp_directory_path() / "vistrel-no-config");
    SystemContext context{world.frames.clock, world.frames.scheduler, noResources, {}};
    QuillmereSystemsInitializer initializer(context);
    StubSystem storage("StorageSystem", context, true);
    StubSystem remote("RemoteConfigSystem", context, false);
    remote._useFailsafe = true;
    remote._forceInitTime = 6;
    StubSystem ui("UISystem", context, true);
    ui.dependencies = {{&storage}, {&remote}};
    initializer._sequence.systemsToInitialize = {{&storage}, {&remote}, {&ui}};
    initializer._onAllSystemsHandled = &world.initialized;

    auto loading = world.Make();
    loading->Start();
    initializer.Init();
    world.frames.Run(5.9);
    EXPECT_FALSE(ui.Initialized()) << "held by the system it depends on";
    EXPECT_EQ(world.handedOver, 0);
    EXPECT_NEAR(world.progress, 0.5f, 0.001f);
    EXPECT_TRUE(world.analytics.Events().empty());

    // Forced at 6 s; the bar fills and the main scene takes over after its hold.
    world.frames.Run(0.2);
    EXPECT_TRUE(remote.WasForceInit());
    EXPECT_TRUE(initializer.AllSystemsInitialized());
    // About 0.1 s past the forced start: the systems are up, but the hold has not run out.
    EXPECT_EQ(world.handedOver, 0);
    world.frames.Run(LoadingManager::HoldSeconds + 0.1);
    EXPECT_EQ(world.handedOver, 1);
    EXPECT_EQ(world.progress, 1.0f);

    std::vector<vistrel::testing::SentEvent> sent = world.analytics.Take();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].name, "active_days_1") << "the first day, counted once the systems are up";
    EXPECT_EQ(sent[0].name, "system_force_init");
    ASSERT_EQ(sent[0].parameters.size(), 2u);
    EXPECT_EQ(sent[0].parameters[0].ToString(), "system: RemoteConfigSystem (String)");
    // std::get throws on another alternative, so the type is asserted first; 0.05 s allows for
    // three frames.
    ASSERT_TRUE(std::holds_alternative<double>(sent[0].parameters[1].parameterValue));
    EXPECT_NEAR(std::get<double>(sent[0].parameters[1].parameterValue), 6.0, 0.05);
    loading.reset();
    EXPECT_EQ(world.analytics.Lines(), std::vector<std::string>{"startup_time(seconds: 6 (Long))"});
}
