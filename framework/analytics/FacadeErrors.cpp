/*
 * Builds the facade's exception messages at construction, from the command's text and, for a wrong
 * answer type, from both type names made readable.
 */
#include "framework/analytics/FacadeErrors.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace vistrel {

std::string ReadableTypeName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    // The demangler returns a malloc'd buffer, which is why the pointer frees it with std::free.
    // When it fails, the raw compiler name is used, so a message always has some type name.
    return status == 0 && readable ? readable.get() : type.name();
}

CommandHasNoHandler::CommandHasNoHandler(const Command& command)
    : std::runtime_error("Exception: " + command.ToString() + " ?")
{
}

CommandReturnTypeInvalid::CommandReturnTypeInvalid(
    const Command& command, const std::type_info& expected, const std::type_info& returned)
    : std::runtime_error(command.ToString() + " answered " + ReadableTypeName(returned)
        + ", expected " + ReadableTypeName(expected))
{
}

CommandNotSupported::CommandNotSupported(const Command& command)
    : std::runtime_error(command.ToString() + " is not supported by this subsystem")
{
}

} // namespace vistrel
