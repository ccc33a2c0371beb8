#pragma once
// Composite formatting with numbered placeholders: "{0}", "{1,5}", "{0:D2}", "{2:F1}",
// with "{{" and "}}" for literal braces. Log lines, timer texts and localized templates
// are written in this form. Numbers are formatted culture-invariant.
//
//     Format("{0:D2}:{1:D2}", {4, 7})            -> "04:07"
//     Format("[{0}] {1}", {"ADS", "shown"})      -> "[ADS] shown"
//
// Supported number formats: D[n] (integer, zero-padded), F[n] and N[n] (fixed point;
// N adds thousands separators), X[n] (hexadecimal). A placeholder whose number has no
// argument, an unknown format or an unclosed brace is an error, never a crash.

#include "engine/core/Result.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vistrel {

class FormatArg {
public:
    FormatArg(int value)
        : _value(int64_t{value})
    {
    }
    FormatArg(int64_t value)
        : _value(value)
    {
    }
    FormatArg(double value)
        : _value(value)
    {
    }
    FormatArg(float value)
        : _value(double{value})
    {
    }
    FormatArg(bool value)
        : _value(value)
    {
    }
    FormatArg(std::string value)
        : _value(std::move(value))
    {
    }
    FormatArg(std::string_view value)
        : _value(std::string(value))
    {
    }
    FormatArg(const char* value)
        : _value(std::string(value))
    {
    }

    const std::variant<int64_t, double, bool, std::string>& Value() const { return _value; }
    // The argument as plain text, as "{0}" shows it.
    std::string ToString() const;

private:
    std::variant<int64_t, double, bool, std::string> _value;
};

using FormatArgs = std::vector<FormatArg>;

Result<std::string> Format(std::string_view format, const FormatArgs& args);

// The arguments as a readable list, for error messages: "[4, "x", 2.5]".
std::string DescribeFormatArgs(const FormatArgs& args);

} // namespace vistrel
