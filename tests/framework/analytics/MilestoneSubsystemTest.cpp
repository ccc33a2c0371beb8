// The milestone service behind the facade: a milestone is reported to analytics the first
// time it fires for this player only, also across a restart on the saved game, and a
// command it cannot read is dropped without reaching the game.

#include "framework/analytics/MilestoneSubsystem.h"

#include "framework/analytics/Facade.h"
#include "framework/analytics/MilestoneCommands.h"
#include "framework/analytics/MilestoneShortcuts.h"
#include "framework/variables/Dispatcher.h"

#include "../inventory/AnalyticsRecorder.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vistrel;
using Lines = std::vector<std::string>;

namespace {

class MilestoneSubsystemTest : public ::testing::Test {
protected:
    // One start of the game: the milestones its saved game holds (none: a new player),
    // the service registered with the facade.
    void Start(const std::string& stored = {})
    {
        // The last run's facade goes first: its service holds the last run's record.
        analytics.reset();
        fired = std::make_unique<FiredMilestones>(
            dispatcher, "PlayerData_FiredMilestones", FiredMilestonesTemplate{});
        fired->OnEnable();
        if (!stored.empty()) {
            ASSERT_TRUE(fired->Serialized_Load(stored));
        }
        analytics = std::make_unique<vistrel::testing::AnalyticsRecorder>();
        Facade::Instance().AddSystem(std::make_unique<MilestoneSubsystem>(*fired));
    }

    void TearDown() override { analytics.reset(); }

    vistrel::testing::FrameStepper frames;
    Dispatcher dispatcher{frames.scheduler};
    std::unique_ptr<FiredMilestones> fired;
    std::unique_ptr<vistrel::testing::AnalyticsRecorder> analytics;
};

Lines MilestoneLines(const char* id)
{
    return {std::string("milestone(milestone_id: ") + id + " (String))"};
}

} // namespace

TEST_F(MilestoneSubsystemTest, EachMilestoneIsReportedOnceAndARestartKeepsWhichWere)
{
    Start();
    MilestoneShortcuts::FireMilestone("half_clues_found");
    EXPECT_EQ(analytics->Lines(), MilestoneLines("half_clues_found"));
    EXPECT_TRUE(fired->IsDirty()) << "kept for the next save";
    analytics->Take();

    MilestoneShortcuts::FireMilestone("half_clues_found");
    EXPECT_EQ(analytics->Lines(), Lines{}) << "fired before";
    MilestoneShortcuts::FireMilestone("journey_chest_1");
    EXPECT_EQ(analytics->Lines(), MilestoneLines("journey_chest_1"));

    const std::string saved = fired->Serialized_Save();
    EXPECT_EQ(saved, R"({"ids":["half_clues_found","journey_chest_1"]})");
    Start(saved);
    MilestoneShortcuts::FireMilestone("journey_chest_1");
    MilestoneShortcuts::FireMilestone("half_clues_found");
    EXPECT_EQ(analytics->Lines(), Lines{}) << "fired in an earlier run";
    MilestoneShortcuts::FireMilestone("level_win_chest");
    EXPECT_EQ(analytics->Lines(), MilestoneLines("level_win_chest"));
}

TEST_F(MilestoneSubsystemTest, ACommandItCannotReadIsDroppedAndNothingIsKept)
{
    Start();
    struct Case {
        const char* name;
        std::any parameters;
    };
    const Case cases[] = {
        {"an empty id", MilestoneCommands::MilestoneId()},
        {"not an id", 42},
        {"nothing", std::any()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NO_THROW(
            Facade::Instance().Execute(MilestoneCommands::FireMilestone, c.parameters, false));
    }
    EXPECT_EQ(analytics->Lines(), Lines{});
    EXPECT_TRUE(fired->Value()->ids.empty());
}

TEST_F(MilestoneSubsystemTest, NothingStoredReadsAsNoneFiredYet)
{
    fired = std::make_unique<FiredMilestones>(
        dispatcher, "PlayerData_FiredMilestones", FiredMilestonesTemplate{});
    fired->OnEnable();
    ASSERT_TRUE(fired->Serialized_Load(""));
    ASSERT_TRUE(fired->Value().has_value());
    EXPECT_TRUE(fired->Value()->ids.empty());
    EXPECT_FALSE(fired->LoadProblem().empty());
}
