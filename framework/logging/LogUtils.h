#pragma once
// The one entry point of channel logging. Every channel has its own minimum level and
// a channel that was never given one prints nothing, so release builds stay quiet
// until a developer opens a channel. Main thread only; other threads go through
// LoggersDispatcher.
//
//     LogUtils::SetChannelLogLevel("Storage", LogLevel::Warn);
//     LogUtils::Log("Storage", LogLevel::Error, "save failed", {"Bucket"});
//     // -> "[STORAGE] [Bucket] save failed"

#include "engine/core/CompositeFormat.h"
#include "framework/logging/LogLevel.h"

#include <exception>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel {

using SubChannels = std::vector<std::string>;

class LogUtils {
public:
    static void SetChannelLogLevel(const std::string& channel, LogLevel level);
    static bool ChannelLogLevelOpen(LogLevel level, std::string_view channel);
    static void Log(std::string_view channel, LogLevel level, std::string_view message,
        const SubChannels& subChannels = {});
    static void LogIf(bool condition, std::string_view channel, LogLevel level,
        std::string_view message, const SubChannels& subChannels = {});
    static void LogFormat(
        std::string_view channel, LogLevel level, std::string_view format, const FormatArgs& args);
    static void LogFormatIf(bool condition, std::string_view channel, LogLevel level,
        std::string_view format, const FormatArgs& args);
    static void LogException(std::string_view channel, const std::exception& exception,
        std::string_view optionalMessage = {}, const SubChannels& subChannels = {});

    // The line as written, without checking the channel's level.
    static std::string FormatLine(
        std::string_view channel, std::string_view message, const SubChannels& subChannels);
    static std::string FormatException(
        const std::exception& exception, std::string_view optionalMessage);

    // Closes every channel again (start of the run, and between tests).
    static void ResetChannels();

private:
    static void Write(LogLevel level, const std::string& line);
    static std::map<std::string, LogLevel, std::less<>>& Channels();
};

} // namespace vistrel
