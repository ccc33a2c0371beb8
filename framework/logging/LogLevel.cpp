/*
 * Converts log levels to text and back through one table indexed by the enum's numeric value.
 */
#include "framework/logging/LogLevel.h"

#include <array>

namespace vistrel {

namespace {

// Must stay in enumerator order: Warn is 4, so Names[4] has to be "Warn".
constexpr std::array<std::string_view, 7> Names
    = {"All", "Private", "Debug", "Info", "Warn", "Error", "None"};

} // namespace

std::string_view ToString(LogLevel level)
{
    auto index = static_cast<size_t>(level);
    return index < Names.size() ? Names[index] : "Unknown";
}

std::optional<LogLevel> LogLevelFromName(std::string_view name)
{
    // The match is exact and case-sensitive: "warn" finds nothing.
    for (size_t i = 0; i < Names.size(); ++i)
        if (Names[i] == name)
            return static_cast<LogLevel>(i);
    return std::nullopt;
}

} // namespace vistrel
