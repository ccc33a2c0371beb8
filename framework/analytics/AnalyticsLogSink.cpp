/*
 * Turns each analytics call into a single text and logs it through Called with the command's full
 * name. LogEvent and SetUserProperty stop there. LogException also logs the path and the exception
 * itself.
 */
#include "framework/analytics/AnalyticsLogSink.h"

#include "framework/analytics/CustomAnalyticsCommands.h"
#include "framework/logging/ChannelLogger.h"

namespace vistrel {

namespace {

void Called(const Command& command, const std::string& parameters)
{
    AnalyticsLogger::Debug("QuillmereAnalyticsSubsystem called: " + command.ToString()
        + " with parameters: " + parameters);
}

} // namespace

void AnalyticsLogSink::LogEvent(const std::string& name, const std::vector<Parameter>& parameters)
{
    std::string text = name;
    for (const auto& parameter : parameters)
        text += ", " + parameter.ToString();
    Called(CustomAnalyticsCommands::LogEvent, text);
}

void AnalyticsLogSink::SetUserProperty(const std::string& name, const std::string& value)
{
    Called(CustomAnalyticsCommands::SetUserProperty, name + ", " + value);
}

void AnalyticsLogSink::LogException(const std::exception& exception, const std::string& path)
{
    Called(CustomAnalyticsCommands::LogException, std::string(exception.what()) + ", " + path);
    // For "bad level" at "levels/12" the Debug text ends in "bad level, levels/12" and the path
    // follows at Info; an empty path skips the Info line.
    if (!path.empty())
        AnalyticsLogger::Info(path);
    AnalyticsLogger::Exception(exception);
}

} // namespace vistrel
