/*
 * Takes analytics commands from the facade, works out which C++ type their std::any holds, and
 * passes the unpacked event, property or exception to the sink it owns. ExecuteCommand first
 * refuses commands it does not know, then Deliver picks the sink call. Parameters of an unexpected
 * type are logged and dropped, and a std::exception thrown during delivery is logged and goes no
 * further.
 */
#include "framework/analytics/QuillmereAnalyticsSubsystem.h"

#include "framework/analytics/CustomAnalyticsCommands.h"
#include "framework/analytics/FacadeErrors.h"
#include "framework/analytics/RemoteContentAnalyticsCommands.h"
#include "framework/logging/ChannelLogger.h"

namespace vistrel {

namespace {

using Commands = CustomAnalyticsCommands;

// Returns true and fills both outputs when the parameters hold exactly this triple; otherwise it
// leaves them untouched, so the caller can go on to try another value type.
template <typename T>
bool TryTriple(const std::any& parameters, std::string& name, std::vector<Parameter>& out)
{
    auto* triple = std::any_cast<Commands::EventTriple<T>>(&parameters);
    if (!triple)
        return false;
    name = std::get<0>(*triple);
    out.emplace_back(std::get<1>(*triple), std::get<2>(*triple));
    return true;
}

void Unreadable(const Command& command, const std::any& parameters)
{
    AnalyticsLogger::Warn(command.ToString() + " dropped: parameters of type "
        + ReadableTypeName(parameters.type()) + " are not an analytics shape");
}

} // namespace

QuillmereAnalyticsSubsystem::QuillmereAnalyticsSubsystem(std::unique_ptr<AnalyticsSink> sink)
    : _sink(std::move(sink))
{
}

void QuillmereAnalyticsSubsystem::AddSupportedCommandGroups()
{
    AddCommandGroup<CustomAnalyticsCommands>();
}

std::any QuillmereAnalyticsSubsystem::ExecuteCommand(
    const Command& command, const std::any& parameters)
{
    // This check stays outside the try block so that CommandNotSupported reaches the caller
    // instead of being logged as a sink failure.
    if (command != Commands::LogEvent && command != Commands::SetUserProperty
        && command != Commands::LogException && !RemoteContentAnalyticsCommands::Handles(command))
        throw CommandNotSupported(command);
    // A broken sink must not keep the event from the sinks registered after it.
    try {
        Deliver(command, parameters);
    } catch (const std::exception& error) {
        AnalyticsLogger::Exception(error, command.ToString() + " failed in a sink");
    }
    // These commands have no answer. Asking for one through the facade's typed Execute would
    // therefore throw CommandReturnTypeInvalid.
    return {};
}

void QuillmereAnalyticsSubsystem::Deliver(const Command& command, const std::any& parameters)
{
    if (command == Commands::LogEvent) {
        LogEvent(parameters);
    } else if (RemoteContentAnalyticsCommands::Handles(command)) {
        if (auto event = RemoteContentAnalyticsCommands::ToEvent(command, parameters))
            _sink->LogEvent(event->first, event->second);
        else
            Unreadable(command, parameters);
    } else if (command == Commands::SetUserProperty) {
        if (auto* property = std::any_cast<Commands::UserProperty>(&parameters))
            _sink->SetUserProperty(property->first, property->second);
        else
            Unreadable(command, parameters);
    } else {
        // Only LogException is left for this branch, because ExecuteCommand has already refused
        // everything else. A command newly accepted there needs its own branch here.
        if (auto* report = std::any_cast<Commands::ExceptionReport>(&parameters))
            _sink->LogException(report->first.get(), report->second);
        else
            Unreadable(command, parameters);
    }
}

// Accepts a bare name, a name with a parameter list, or a name with one parameter. std::any_cast
// does not convert between types, so int and int64_t are tried separately: an EventTriple<int>
// holding 12 fails the string and int64_t attempts, matches the int one, and becomes a single Long
// parameter of 12.
void QuillmereAnalyticsSubsystem::LogEvent(const std::any& parameters)
{
    std::string name;
    std::vector<Parameter> unpacked;
    if (auto* alone = std::any_cast<Commands::EventName>(&parameters)) {
        name = *alone;
    } else if (auto* list = std::any_cast<Commands::EventWithParameters>(&parameters)) {
        name = list->first;
        unpacked = list->second;
    } else if (!TryTriple<std::string>(parameters, name, unpacked)
        && !TryTriple<int64_t>(parameters, name, unpacked)
        && !TryTriple<int>(parameters, name, unpacked)
        && !TryTriple<double>(parameters, name, unpacked)) {
        Unreadable(Commands::LogEvent, parameters);
        return;
    }
    _sink->LogEvent(name, unpacked);
}

} // namespace vistrel
