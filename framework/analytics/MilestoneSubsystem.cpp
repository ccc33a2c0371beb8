/*
 * Unpacks a FireMilestone command and passes its id to Fire, where the shared record of fired ids
 * decides between a debug line and an analytics event.
 */
#include "framework/analytics/MilestoneSubsystem.h"

#include "framework/analytics/CustomAnalyticsShortcuts.h"
#include "framework/analytics/FacadeErrors.h"
#include "framework/analytics/MilestoneCommands.h"
#include "framework/logging/ChannelLogger.h"

namespace vistrel {

MilestoneSubsystem::MilestoneSubsystem(FiredMilestones& fired)
    : _fired(fired)
{
}

void MilestoneSubsystem::AddSupportedCommandGroups()
{
    AddCommandGroup<MilestoneCommands>();
}

std::any MilestoneSubsystem::ExecuteCommand(const Command& command, const std::any& parameters)
{
    if (command != MilestoneCommands::FireMilestone)
        throw CommandNotSupported(command);
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so a wrong
    // payload reaches the warning below.
    const auto* id = std::any_cast<MilestoneCommands::MilestoneId>(&parameters);
    if (!id || id->empty()) {
        AnalyticsLogger::Warn(command.ToString() + " dropped: "
            + (id ? std::string("the milestone id is empty")
                  : "parameters of type " + ReadableTypeName(parameters.type())
                        + " are not a milestone id"));
        return {};
    }
    Fire(*id);
    return {};
}

void MilestoneSubsystem::Fire(const std::string& id)
{
    auto& record = _fired.MutableValue();
    // The lookup and the append both dereference the record, so an empty one is created first.
    if (!record)
        record.emplace();
    if (record->Has(id)) {
        AnalyticsLogger::Debug("milestone " + id + " was reported before");
        return;
    }
    record->ids.push_back(id);
    // Saving comes before reporting: a run that ends between the two loses the event rather than
    // sending it twice.
    _fired.ForceSerialize();
    CustomAnalyticsShortcuts::LogEvent(EventName, IdParameter, id);
}

} // namespace vistrel
