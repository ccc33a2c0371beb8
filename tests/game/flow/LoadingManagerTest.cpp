// The start-up loading scene: its bar, active days and the start-up time.

#include "game/flow/LoadingManager.h"
#include "framework/events/SimpleEvent.h"
#include "framework/variables/DateTimeVariable.h"
#include "framework/variables/Dispatcher.h"
#include "framework/variables/IntVariable.h"

#include "engine/tween/TweenEngine.h"

#include <gtest/gtest.h>

#include <memory>

#include "../../framework/inventory/AnalyticsRecorder.h"
#include "../../support/FrameStepper.h"

using namespace vistrel;
using vistrel::testing::AnalyticsRecorder;

namespace {

struct LoadingWorld {
    LoadingWorld()
    {
        frames.afterUpdate = [this] { tweens.Update(1.0 / 60, 1.0 / 60); };
    }
    void Step(double seconds)
    {
        for (double t = 0; t < seconds; t += 1.0 / 60)
            frames.Step();
    }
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

DateTime Day(int hour)
{
    return *DateTime::FromParts(2026, 6, 1, 0, 0, 0) + TimeSpan::FromHours(hour);
}

} // namespace

TEST(LoadingManagerTest, TheBarFillsHalfwayWhileWaitingThenFullAndHandsOverAfterItsHold)
{
    LoadingWorld world;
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

TEST(LoadingManagerTest, AStartOfSeventyFiveSecondsReportsSeventyFive)
{
    LoadingWorld world;
    auto loading = world.Make();
    loading->Start();
    world.frames.Run(74.7);
    world.initialized.Invoke();
    world.frames.Run(0.5);
    ASSERT_EQ(world.handedOver, 1);
    world.analytics.Take();
    loading.reset();
    EXPECT_EQ(
        world.analytics.Lines(), std::vector<std::string>{"startup_time(seconds: 75 (Long))"});
}

TEST(LoadingManagerTest, ActiveDaysCountOncePerDayAndOnlyTheFirstTenAreReported)
{
    LoadingWorld world;
    world.retentionTime.SetValue(Day(0));
    world.retentionDays.SetValue(3);
    LoadingManager::CountActiveDay(world.retentionTime, world.retentionDays, Day(23));
    EXPECT_EQ(world.retentionDays.Value(), 3) << "23 hours: no new day";
    EXPECT_EQ(world.retentionTime.Value(), Day(0));
    LoadingManager::CountActiveDay(world.retentionTime, world.retentionDays, Day(25));
    EXPECT_EQ(world.retentionDays.Value(), 4);
    EXPECT_EQ(world.retentionTime.Value(), Day(25));
    EXPECT_EQ(world.analytics.Lines(), std::vector<std::string>{"active_days_4()"});

    world.analytics.Take();
    world.retentionDays.SetValue(10);
    LoadingManager::CountActiveDay(world.retentionTime, world.retentionDays, Day(50));
    EXPECT_EQ(world.retentionDays.Value(), 11);
    EXPECT_TRUE(world.analytics.Events().empty()) << "the eleventh day is not reported";
}
