/*
 * Sends a milestone as a facade broadcast and turns any std::exception from it into a log entry.
 */
#include "framework/analytics/MilestoneShortcuts.h"

#include "framework/analytics/Facade.h"
#include "framework/analytics/MilestoneCommands.h"
#include "framework/logging/ChannelLogger.h"

namespace vistrel {

void MilestoneShortcuts::FireMilestone(const std::string& milestoneId)
{
    try {
        // The id travels as a std::string because std::any_cast matches only the exact type.
        Facade::Instance().Execute(
            MilestoneCommands::FireMilestone, MilestoneCommands::MilestoneId(milestoneId), false);
    } catch (const std::exception& error) {
        AnalyticsLogger::Exception(error, "milestone " + milestoneId + " failed");
    }
}

} // namespace vistrel
