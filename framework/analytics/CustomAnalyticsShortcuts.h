#pragma once
// How game code reports to analytics. Every call is a broadcast that needs no receiver:
// with no analytics subsystem registered the event is dropped, and a failing sink is
// logged, never passed back to the game.
//
//     CustomAnalyticsShortcuts::LogEvent("level_start", "level_id", 12);
//     CustomAnalyticsShortcuts::LogEvent("vtl_level_load_failed",
//         {{"message", error.what()}, {"has_internet", online ? "True" : "False"}});

#include "framework/analytics/Parameter.h"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace vistrel {

class CustomAnalyticsShortcuts {
public:
    static void LogEvent(const std::string& name);
    static void LogEvent(
        const std::string& name, const std::string& parameterName, const std::string& value);
    static void LogEvent(const std::string& name, const std::string& parameterName, double value);
    static void LogEvent(const std::string& name, const std::string& parameterName, int64_t value);
    static void LogEvent(const std::string& name, const std::string& parameterName, int value);
    static void LogEvent(const std::string& name, std::vector<Parameter> parameters);
    static void SetUserProperty(const std::string& name, const std::string& value);
    static void LogException(const std::exception& exception, const std::string& path = {});
};

} // namespace vistrel
