#pragma once
// The analytics commands for remote content, in the analytics command group: a download
// and a load of an address, each with whether it worked and the player's level. The
// analytics subsystem turns them into the events "remote_content_download" and
// "remote_content_load" with "success" ("True"/"False"), "address" and "level_id".

#include "framework/analytics/Command.h"
#include "framework/analytics/CustomAnalyticsCommands.h"
#include "framework/analytics/Parameter.h"

#include <any>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vistrel {

struct RemoteContentAnalyticsCommands {
    static constexpr Command LogRemoteContentDownload{
        CustomAnalyticsCommands::Group, "LogRemoteContentDownload"};
    static constexpr Command LogRemoteContentLoad{
        CustomAnalyticsCommands::Group, "LogRemoteContentLoad"};

    // (success, address, current level).
    using Report = std::tuple<bool, std::string, int>;

    static bool Handles(const Command& command)
    {
        return command == LogRemoteContentDownload || command == LogRemoteContentLoad;
    }
    // The analytics event for one of these commands; none when the parameters are not a
    // Report.
    static std::optional<std::pair<std::string, std::vector<Parameter>>> ToEvent(
        const Command& command, const std::any& parameters);
    // Broadcasts the command; never fails the caller, with or without a receiver.
    static void Send(const Command& command, bool success, const std::string& address, int level);
};

} // namespace vistrel
