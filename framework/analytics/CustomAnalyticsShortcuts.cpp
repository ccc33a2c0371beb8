/*
 * Packs each reporting call into the parameter shape its command travels in and passes it to Send.
 * Send executes it on the shared Facade before returning, so nothing is queued here. The value's
 * type is kept, and a receiver has to unpack exactly the type that was packed.
 */
#include "framework/analytics/CustomAnalyticsShortcuts.h"

#include "framework/analytics/CustomAnalyticsCommands.h"
#include "framework/analytics/Facade.h"
#include "framework/logging/ChannelLogger.h"

namespace vistrel {

namespace {

using Commands = CustomAnalyticsCommands;

void Send(const Command& command, CommandParameters parameters)
{
    // Reporting must never break the game: a sink's failure stays in the log.
    try {
        // False lets the command pass without a receiver. A subsystem that throws ends the round,
        // so those registered after it for the group do not get this command.
        Facade::Instance().Execute(command, std::move(parameters), false);
    } catch (const std::exception& error) {
        AnalyticsLogger::Exception(error, command.ToString() + " failed");
    }
}

} // namespace

void CustomAnalyticsShortcuts::LogEvent(const std::string& name)
{
    Send(Commands::LogEvent, Commands::EventName(name));
}

void CustomAnalyticsShortcuts::LogEvent(
    const std::string& name, const std::string& parameterName, const std::string& value)
{
    Send(Commands::LogEvent, Commands::EventTriple<std::string>(name, parameterName, value));
}

void CustomAnalyticsShortcuts::LogEvent(
    const std::string& name, const std::string& parameterName, double value)
{
    Send(Commands::LogEvent, Commands::EventTriple<double>(name, parameterName, value));
}

void CustomAnalyticsShortcuts::LogEvent(
    const std::string& name, const std::string& parameterName, int64_t value)
{
    Send(Commands::LogEvent, Commands::EventTriple<int64_t>(name, parameterName, value));
}

// Needed beside the double and int64_t overloads: a plain 12 converts equally well to either, and
// the call would be ambiguous.
void CustomAnalyticsShortcuts::LogEvent(
    const std::string& name, const std::string& parameterName, int value)
{
    Send(Commands::LogEvent, Commands::EventTriple<int>(name, parameterName, value));
}

void CustomAnalyticsShortcuts::LogEvent(const std::string& name, std::vector<Parameter> parameters)
{
    Send(Commands::LogEvent, Commands::EventWithParameters(name, std::move(parameters)));
}

void CustomAnalyticsShortcuts::SetUserProperty(const std::string& name, const std::string& value)
{
    Send(Commands::SetUserProperty, Commands::UserProperty(name, value));
}

void CustomAnalyticsShortcuts::LogException(
    const std::exception& exception, const std::string& path)
{
    // A reference keeps the exception's real type, which a copy as std::exception would slice
    // away.
    Send(Commands::LogException, Commands::ExceptionReport(std::cref(exception), path));
}

} // namespace vistrel
