#pragma once
// The milestone service behind MilestoneCommands::FireMilestone: the first time a
// milestone is fired for this player it is kept in the saved game and reported to
// analytics as "milestone" with its id as "milestone_id"; later firings of the same id,
// in this run or any later one, report nothing. A command it cannot read is logged and
// dropped: milestones are fire-and-forget.
//
//     Facade::Instance().AddSystem(std::make_unique<MilestoneSubsystem>(firedMilestones));
//     MilestoneShortcuts::FireMilestone("half_clues_found");

#include "framework/analytics/FiredMilestones.h"
#include "framework/analytics/Subsystem.h"

namespace vistrel {

class MilestoneSubsystem final : public Subsystem {
public:
    static constexpr const char* EventName = "milestone";
    static constexpr const char* IdParameter = "milestone_id";

    // `fired` must outlive the subsystem; it is read at each firing, so it may load after
    // the subsystem is registered.
    explicit MilestoneSubsystem(FiredMilestones& fired);

    void AddSupportedCommandGroups() override;
    std::any ExecuteCommand(const Command& command, const std::any& parameters) override;

private:
    void Fire(const std::string& id);

    FiredMilestones& _fired;
};

} // namespace vistrel
