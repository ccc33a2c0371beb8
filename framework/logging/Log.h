#pragma once
// The older logger: one numeric threshold for all its calls, and an optional feed into
// the crash reporter's log. New code logs through a channel logger instead.

#include "engine/core/CompositeFormat.h"

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace vistrel {

class Log {
public:
    // What the crash reporter is handed; set by its analytics subsystem.
    struct CrashReporter {
        std::function<void(const std::string&)> log;
        std::function<void(const std::exception&)> exception;
    };

    static void Message(std::string_view message, std::string_view prefix, int level);
    static void Message(
        std::string_view format, std::string_view prefix, int level, const FormatArgs& args);
    static void Warning(std::string_view message, std::string_view prefix, int level);
    static void Error(std::string_view message, std::string_view prefix, int level);
    static void Exception(const std::exception& exception, std::string_view prefix, int level);

    static int LogLevel() { return State()._logLevel; }
    static void SetLogLevel(int level) { State()._logLevel = level; }
    static void SetLogCrashlytics(bool enabled) { State()._logCrashlytics = enabled; }
    static void SetCrashReporter(CrashReporter reporter)
    {
        State()._reporter = std::move(reporter);
    }
    // Start values again: threshold 1, no crash reporting.
    static void Reset() { State() = {}; }

private:
    struct Settings {
        int _logLevel = 1;
        bool _logCrashlytics = false;
        CrashReporter _reporter;
    };
    static Settings& State();
    static void Write(int severity, std::string_view message, std::string_view prefix, int level);
};

} // namespace vistrel
