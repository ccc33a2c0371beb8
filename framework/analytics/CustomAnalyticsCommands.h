#pragma once
// The analytics command group and the parameter shapes its commands travel in. Game
// code does not build these by hand: CustomAnalyticsShortcuts does.

#include "framework/analytics/Command.h"
#include "framework/analytics/Parameter.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vistrel {

struct CustomAnalyticsCommands {
    static constexpr CommandGroup Group{"CustomAnalyticsCommands"};
    static constexpr Command LogEvent{Group, "LogEvent"};
    static constexpr Command SetUserProperty{Group, "SetUserProperty"};
    static constexpr Command LogException{Group, "LogException"};

    // LogEvent carries one of: the event name alone; (name, parameter name, value) with a
    // text, double, 64-bit or int value; or (name, parameters in order).
    using EventName = std::string;
    template <typename T> using EventTriple = std::tuple<std::string, std::string, T>;
    using EventWithParameters = std::pair<std::string, std::vector<Parameter>>;
    // SetUserProperty: (name, value).
    using UserProperty = std::pair<std::string, std::string>;
    // LogException: (exception, path). Valid only while the command runs.
    using ExceptionReport = std::pair<std::reference_wrapper<const std::exception>, std::string>;
};

} // namespace vistrel
