/*
 * Filters messages by a minimum level per channel and writes those that pass to the platform log
 * as one line of text. The logging calls first look the channel up in a shared map, then build the
 * line, and last turn the level into a platform severity. A channel missing from the map counts as
 * closed. The map has no lock, which is why these calls belong on one thread.
 */
#include "framework/logging/LogUtils.h"

#include "engine/platform/PlatformLog.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace vistrel {

namespace {

std::string Capitals(std::string_view text)
{
    // Channel names are ASCII identifiers, so no culture's case rules apply.
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// typeid on a reference to a polymorphic class gives the dynamic type, so a std::runtime_error
// passed as std::exception is still named as std::runtime_error.
std::string TypeName(const std::exception& exception)
{
    const char* mangled = typeid(exception).name();
    int status = 0;
    // The demangler returns a malloc'ed buffer, so it has to be released with free, not delete.
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    // If demangling fails, the raw type name is used. Either way the text is copied into the
    // returned string before the buffer is freed.
    return status == 0 && readable ? readable.get() : mangled;
}

} // namespace

std::map<std::string, LogLevel, std::less<>>& LogUtils::Channels()
{
    // Built on first use, so it is ready even for a call made during static initialization. The
    // std::less<> comparator lets find take a string_view without building a string.
    static std::map<std::string, LogLevel, std::less<>> channels;
    return channels;
}

void LogUtils::SetChannelLogLevel(const std::string& channel, LogLevel level)
{
    // Stored before the check below, so the new level decides whether the change is announced:
    // Debug (2) or lower is, Info (3) is not.
    Channels()[channel] = level;
    // Said as a debug line of the channel itself: every start opens a dozen channels,
    // and only someone who asked for that channel's detail wants to read about it.
    if (ChannelLogLevelOpen(LogLevel::Debug, channel))
        PlatformLog::Write(LogSeverity::Information,
            "[SetChannelLogLevel] " + channel + " = " + std::string(ToString(level)));
}

bool LogUtils::ChannelLogLevelOpen(LogLevel level, std::string_view channel)
{
    auto& channels = Channels();
    auto found = channels.find(channel);
    // A channel at Warn (4) lets Error (5) through and stops Info (3). A channel at None (6) stops
    // everything up to Error.
    return found != channels.end() && found->second <= level;
}

void LogUtils::ResetChannels()
{
    Channels().clear();
}

// Only the channel name is capitalized. Channel "Storage" with sub-channels "A" and "B" gives
// "[STORAGE] [A, B] " before the message; with no sub-channels the second bracket is left out.
std::string LogUtils::FormatLine(
    std::string_view channel, std::string_view message, const SubChannels& subChannels)
{
    std::string line = "[" + Capitals(channel) + "] ";
    if (!subChannels.empty()) {
        line += '[';
        for (size_t i = 0; i < subChannels.size(); ++i) {
            if (i)
                line += ", ";
            line += subChannels[i];
        }
        line += "] ";
    }
    line += message;
    return line;
}

std::string LogUtils::FormatException(
    const std::exception& exception, std::string_view optionalMessage)
{
    std::string line = "Exception(" + TypeName(exception) + ")";
    if (!optionalMessage.empty())
        line += " DevMessage:" + std::string(optionalMessage);
    // C++ exceptions carry no stack trace; the section stays for readers of the format.
    line += " Exception Message:" + std::string(exception.what()) + "\n---\nStackTrace\n";
    return line;
}

void LogUtils::Write(LogLevel level, const std::string& line)
{
    switch (level) {
    // A message with level None (6) passes the check of every channel that has a level, so it has
    // to be dropped here.
    case LogLevel::None:
        return;
    case LogLevel::Warn:
        PlatformLog::Write(LogSeverity::Warning, line);
        return;
    case LogLevel::Error:
        PlatformLog::Write(LogSeverity::Error, line);
        return;
    // All, Private, Debug and Info share one platform severity.
    default:
        PlatformLog::Write(LogSeverity::Information, line);
        return;
    }
}

void LogUtils::Log(std::string_view channel, LogLevel level, std::string_view message,
    const SubChannels& subChannels)
{
    if (ChannelLogLevelOpen(level, channel))
        Write(level, FormatLine(channel, message, subChannels));
}

void LogUtils::LogIf(bool condition, std::string_view channel, LogLevel level,
    std::string_view message, const SubChannels& subChannels)
{
    if (condition)
        Log(channel, level, message, subChannels);
}

void LogUtils::LogFormat(
    std::string_view channel, LogLevel level, std::string_view format, const FormatArgs& args)
{
    // Checked before formatting, so a closed channel costs only the lookup, and a bad format
    // string sent to it goes unreported.
    if (!ChannelLogLevelOpen(level, channel))
        return;
    auto text = Format(format, args);
    if (text) {
        Write(level, FormatLine(channel, *text, {}));
        return;
    }
    // When formatting fails, the raw format and its arguments are logged instead, so the message
    // is not lost. This goes out with Error severity whatever level was asked for.
    auto line = vistrel::Format(
        "DispatchLogFormat() - ExceptionCaught when attempting to log a message. "
        "Channel[{0}] Level[{1}] Format:{2} Args:{3}\nException Message: {4}\n---\nStackTrace\n{5}",
        {std::string(channel), std::string(ToString(level)), std::string(format),
            DescribeFormatArgs(args), text.ErrorMessage(), std::string()});
    PlatformLog::Write(LogSeverity::Error, *line);
}

void LogUtils::LogFormatIf(bool condition, std::string_view channel, LogLevel level,
    std::string_view format, const FormatArgs& args)
{
    if (condition)
        LogFormat(channel, level, format, args);
}

void LogUtils::LogException(std::string_view channel, const std::exception& exception,
    std::string_view optionalMessage, const SubChannels& subChannels)
{
    // An exception counts as an Error message, so a channel at any level except None shows it.
    if (ChannelLogLevelOpen(LogLevel::Error, channel))
        Write(LogLevel::Error,
            FormatLine(channel, FormatException(exception, optionalMessage), subChannels));
}

} // namespace vistrel
