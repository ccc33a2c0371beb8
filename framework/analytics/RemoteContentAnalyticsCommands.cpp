/*
 * Packs a remote content outcome into a Report for the facade, and on the receiving side turns
 * that Report into a named analytics event. Send and ToEvent must agree on the exact tuple type,
 * or the event is not recognised.
 */
#include "framework/analytics/RemoteContentAnalyticsCommands.h"

#include "framework/analytics/Facade.h"
#include "framework/logging/ChannelLogger.h"

namespace vistrel {

std::optional<std::pair<std::string, std::vector<Parameter>>>
RemoteContentAnalyticsCommands::ToEvent(const Command& command, const std::any& parameters)
{
    auto* report = std::any_cast<Report>(&parameters);
    if (!report || !Handles(command))
        return std::nullopt;
    const auto& [success, address, level] = *report;
    // Handles has already passed, so a command that is not the download must be the load.
    std::string name
        = command == LogRemoteContentDownload ? "remote_content_download" : "remote_content_load";
    return std::pair{std::move(name),
        std::vector<Parameter>{{"success", std::string(success ? "True" : "False")},
            {"address", address}, {"level_id", level}}};
}

void RemoteContentAnalyticsCommands::Send(
    const Command& command, bool success, const std::string& address, int level)
{
    try {
        // The false lets the broadcast pass when nobody is registered.
        Facade::Instance().Execute(command, Report{success, address, level}, false);
    } catch (const std::exception& error) {
        AnalyticsLogger::Exception(error, command.ToString() + " failed");
    }
}

} // namespace vistrel
