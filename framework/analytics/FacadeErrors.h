#pragma once
// What the command facade throws: nobody answers a query, the answer has the wrong
// type, or a subsystem got a command of its group that it does not implement. These
// are programming errors in the wiring, so they are exceptions rather than results.

#include "framework/analytics/Command.h"

#include <stdexcept>
#include <typeinfo>

namespace vistrel {

class CommandHasNoHandler : public std::runtime_error {
public:
    // "Exception: ConnectivityCommands.HasInternet ?"
    explicit CommandHasNoHandler(const Command& command);
};

class CommandReturnTypeInvalid : public std::runtime_error {
public:
    CommandReturnTypeInvalid(
        const Command& command, const std::type_info& expected, const std::type_info& returned);
};

class CommandNotSupported : public std::runtime_error {
public:
    explicit CommandNotSupported(const Command& command);
};

// A readable C++ type name for messages.
std::string ReadableTypeName(const std::type_info& type);

} // namespace vistrel
