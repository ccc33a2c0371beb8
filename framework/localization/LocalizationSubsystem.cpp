/*
 * Translates facade commands into calls on the localization system. ExecuteCommand compares the
 * command with the four it knows, unpacks the untyped parameters and returns the system's answer
 * in a std::any. Parameters of the wrong type and unknown commands both end in an exception.
 */
#include "framework/localization/LocalizationSubsystem.h"

#include "framework/analytics/FacadeErrors.h"
#include "framework/localization/LocalizationCommands.h"
#include "framework/localization/LocalizationSystem.h"

#include <stdexcept>

namespace vistrel {

namespace {

using Request = LocalizationCommands::LocalizeRequest;

Request RequestOf(const Command& command, const std::any& parameters)
{
    // The pointer form of any_cast gives null on a mismatch, so the next type can be tried. The
    // type must match exactly: a string literal is held as a const char* and is refused.
    if (const auto* key = std::any_cast<std::string>(&parameters))
        return Request{*key};
    if (const auto* request = std::any_cast<Request>(&parameters))
        return *request;
    throw std::invalid_argument(command.ToString() + " takes a key or a LocalizeRequest, not "
        + ReadableTypeName(parameters.type()));
}

} // namespace

void LocalizationSubsystem::AddSupportedCommandGroups()
{
    AddCommandGroup<LocalizationCommands>();
}

std::any LocalizationSubsystem::ExecuteCommand(const Command& command, const std::any& parameters)
{
    if (command == LocalizationCommands::Enabled)
        return _system.Enabled();
    if (command == LocalizationCommands::GetFont) {
        const auto* font = std::any_cast<std::string>(&parameters);
        if (!font) {
            throw std::invalid_argument(command.ToString() + " takes a font name, not "
                + ReadableTypeName(parameters.type()));
        }
        // The std::any holds the whole optional, so a caller must ask for
        // std::optional<std::string> even when there is no font.
        return _system.GetFont(*font);
    }
    if (command == LocalizationCommands::Localize) {
        Request request = RequestOf(command, parameters);
        // An empty list still goes through the formatter; only absent data skips it.
        if (request.data)
            return _system.Localize(request.key, request.textCase, *request.data);
        return _system.Localize(request.key, request.textCase);
    }
    if (command == LocalizationCommands::LocalizeFormatted) {
        Request request = RequestOf(command, parameters);
        return _system.LocalizeFormatted(
            request.key, request.textCase, request.data.value_or(LocalizationArgs{}));
    }
    throw CommandNotSupported(command);
}

} // namespace vistrel
