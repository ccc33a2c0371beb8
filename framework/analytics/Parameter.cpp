/*
 * Stores a parameter's name, value and type tag together and renders them as text. Each
 * constructor sets the tag that matches the variant alternative it fills; code that later assigns
 * the public members has to keep the two in step.
 */
#include "framework/analytics/Parameter.h"

#include <fmt/format.h>

namespace vistrel {

std::string_view ToString(ParameterType type)
{
    switch (type) {
    case ParameterType::String:
        return "String";
    case ParameterType::Long:
        return "Long";
    case ParameterType::Double:
        return "Double";
    }
    return "UNKNOWN";
}

Parameter::Parameter(std::string name, std::string value)
    : parameterName(std::move(name))
    , parameterValue(std::move(value))
    , parameterType(ParameterType::String)
{
}

// Without this overload a string literal would prefer the conversion to bool and hit the deleted
// constructor. Null becomes an empty text, since std::string cannot be built from null.
Parameter::Parameter(std::string name, const char* value)
    : Parameter(std::move(name), std::string(value ? value : ""))
{
}

Parameter::Parameter(std::string name, int64_t value)
    : parameterName(std::move(name))
    , parameterValue(value)
    , parameterType(ParameterType::Long)
{
}

// Without this overload an int argument would be ambiguous between the 64-bit and double forms.
Parameter::Parameter(std::string name, int value)
    : Parameter(std::move(name), static_cast<int64_t>(value))
{
}

Parameter::Parameter(std::string name, double value)
    : parameterName(std::move(name))
    , parameterValue(value)
    , parameterType(ParameterType::Double)
{
}

std::string Parameter::ValueText() const
{
    return std::visit(
        [](const auto& value) -> std::string {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
                return value;
            else
                return fmt::format("{}", value);
        },
        parameterValue);
}

std::string Parameter::ToString() const
{
    // The qualification is needed because the member ToString hides the free function of the same
    // name.
    return fmt::format("{}: {} ({})", parameterName, ValueText(), vistrel::ToString(parameterType));
}

} // namespace vistrel
