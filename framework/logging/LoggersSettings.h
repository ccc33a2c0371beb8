#pragma once
// Which log channels open at start and how far: the settings file "QMLoggers_Settings".
// An entry whose Status is off leaves its channel closed.

#include "engine/codec/JsonFields.h"
#include "framework/logging/LogLevel.h"

#include <string>
#include <vector>

namespace vistrel {

struct LoggerEntry {
    std::string ChannelName;
    bool Status = false;
    LogLevel Level = LogLevel::Info;
    VISTREL_JSON_FIELDS(ChannelName, Status, Level)
};

struct LoggersSettings {
    bool LogsEnabled = true;
    bool DebugLogsEnabled = false;
    bool PrivateLogsEnabled = false;
    bool SkipLoggersSelectUI = true;
    std::vector<LoggerEntry> Loggers;
    VISTREL_JSON_FIELDS(
        LogsEnabled, DebugLogsEnabled, PrivateLogsEnabled, SkipLoggersSelectUI, Loggers)

    static constexpr const char* ResourceName = "QMLoggers_Settings";
};

// Opens the channels the settings switch on, at their levels.
void ApplyLoggersSettings(const LoggersSettings& settings);

} // namespace vistrel
