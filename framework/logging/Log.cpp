/*
 * Writes log lines to two places: the reporter callbacks held in the shared settings, and the
 * platform log. Message, Warning and Error differ in severity and meet in Write, while Exception
 * has a path of its own. The level threshold holds back only the platform log, not the reporter.
 */
#include "framework/logging/Log.h"

#include "engine/platform/PlatformLog.h"
#include "framework/logging/LogUtils.h"

namespace vistrel {

// Built on first use, so logging works even from another file's static initialisation.
Log::Settings& Log::State()
{
    static Settings settings;
    return settings;
}

void Log::Write(int severity, std::string_view message, std::string_view prefix, int level)
{
    std::string line = std::string(prefix) + ": " + std::string(message);
    auto& state = State();
    if (state._logCrashlytics && state._reporter.log)
        state._reporter.log(line);
    // With _logLevel at 2, levels 2 and up are written and 1 is dropped.
    if (state._logLevel <= level)
        PlatformLog::Write(static_cast<LogSeverity>(severity), line);
}

void Log::Message(std::string_view message, std::string_view prefix, int level)
{
    Write(static_cast<int>(LogSeverity::Information), message, prefix, level);
}

void Log::Message(
    std::string_view format, std::string_view prefix, int level, const FormatArgs& args)
{
    auto text = vistrel::Format(format, args);
    if (!text) {
        // The failure is logged in place of the message, with the same prefix and level. Error
        // does no formatting, so this cannot loop.
        Error(
            "cannot format \"" + std::string(format) + "\": " + text.ErrorMessage(), prefix, level);
        return;
    }
    Message(*text, prefix, level);
}

void Log::Warning(std::string_view message, std::string_view prefix, int level)
{
    Write(static_cast<int>(LogSeverity::Warning), message, prefix, level);
}

void Log::Error(std::string_view message, std::string_view prefix, int level)
{
    Write(static_cast<int>(LogSeverity::Error), message, prefix, level);
}

void Log::Exception(const std::exception& exception, std::string_view prefix, int level)
{
    auto& state = State();
    // The reporter gets the exception object itself, and the platform log its formatted text.
    if (state._logCrashlytics && state._reporter.exception)
        state._reporter.exception(exception);
    if (state._logLevel <= level)
        PlatformLog::Write(LogSeverity::Error,
            std::string(prefix) + ": " + LogUtils::FormatException(exception, {}));
}

} // namespace vistrel
