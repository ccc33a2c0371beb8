#pragma once
// How much a log channel prints: a message is written when its level is at or above
// the channel's level. None closes a channel.

#include <optional>
#include <string_view>

namespace vistrel {

enum class LogLevel { All = 0, Private = 1, Debug = 2, Info = 3, Warn = 4, Error = 5, None = 6 };

std::string_view ToString(LogLevel level);
std::optional<LogLevel> LogLevelFromName(std::string_view name);

} // namespace vistrel
