/*
 * Turns the enabled, named logger entries into channel levels; skipped entries change nothing, and
 * of two entries for one channel the later wins.
 */
#include "framework/logging/LoggersSettings.h"

#include "framework/logging/LogUtils.h"

namespace vistrel {

void ApplyLoggersSettings(const LoggersSettings& settings)
{
    if (!settings.LogsEnabled)
        return;
    for (const LoggerEntry& entry : settings.Loggers)
        if (entry.Status && !entry.ChannelName.empty())
            LogUtils::SetChannelLogLevel(entry.ChannelName, entry.Level);
}

} // namespace vistrel
