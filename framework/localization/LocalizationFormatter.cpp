/*
 * Fills the brace groups of a text from a list of arguments. TryFormat turns missing arguments
 * into "null" and runs ResolveGroups over the text until no opening brace is left. Each group goes
 * to ArgumentHandler first and then to ConditionHandler; a handler answers nothing when the group
 * is not its kind and throws FormatFailure when it is but cannot be filled. TryFormat turns that
 * exception into an error, and Format turns the error into a log entry and a debugging text.
 */
#include "framework/localization/LocalizationFormatter.h"

#include "framework/analytics/CustomAnalyticsShortcuts.h"
#include "framework/logging/ChannelLogger.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

namespace vistrel {

namespace {

// Bounds texts that never settle: an argument 0 whose own text is "{0}" puts the same group back
// on every pass.
constexpr int MaximumPasses = 10;

// Thrown inside a pass and caught by the formatter: a handler deep in a group can give
// up without every level checking a result.
class FormatFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// A whole decimal integer, optionally signed and surrounded by blanks.
std::optional<int64_t> ParseInteger(std::string_view text)
{
    // from_chars takes neither leading blanks nor a plus sign, so both are removed first.
    text = Trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters, so "3x" is not read as 3; a number too large for
    // 64 bits is refused through the error code.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The reference points into the given vector and is valid only as long as that vector is.
const FormatArg& ArgumentAt(const std::vector<FormatArg>& arguments, int64_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= arguments.size()) {
        throw FormatFailure("Argument index " + std::to_string(index) + " is out of range ("
            + std::to_string(arguments.size()) + " arguments).");
    }
    return arguments[static_cast<size_t>(index)];
}

std::optional<std::string> ArgumentHandler(
    std::string_view content, const std::vector<FormatArg>& arguments)
{
    auto index = ParseInteger(content);
    // Not a number, so the group may still be a condition. A number out of range throws instead,
    // because no other handler could fill it.
    if (!index)
        return std::nullopt;
    return ArgumentAt(arguments, *index).ToString();
}

int64_t IntegerArgument(const FormatArg& argument)
{
    const auto& value = argument.Value();
    if (const auto* whole = std::get_if<int64_t>(&value))
        return *whole;
    // A text argument passes when all of it reads as an integer, so "3" can be tested like 3. The
    // "null" that stands for a missing argument fails here.
    if (const auto* text = std::get_if<std::string>(&value)) {
        if (auto parsed = ParseInteger(*text))
            return *parsed;
    }
    throw FormatFailure("Argument is not an integer.");
}

bool IsFunctionName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    }
    return true;
}

// "Function(list):result". A content of another shape is not a condition.
std::optional<std::string> ConditionHandler(
    std::string_view content, const std::vector<FormatArg>& arguments)
{
    // Split at the first colon, so the result may contain colons of its own.
    size_t colon = content.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string_view call = content.substr(0, colon);
    std::string_view result = content.substr(colon + 1);
    size_t open = call.find('(');
    // The search for the bracket comes first: once it is found, the call is not empty and back()
    // is allowed.
    if (open == std::string_view::npos || call.back() != ')'
        || !IsFunctionName(call.substr(0, open)))
        return std::nullopt;
    std::string_view name = call.substr(0, open);
    std::string list;
    // The text between the brackets, without blanks. For "IsPair(0)" the size is 9 and the bracket
    // is at 6, so one character is taken from position 7.
    for (char c : call.substr(open + 1, call.size() - open - 2)) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            list += c;
    }
    // The quotes are optional. The size check keeps a lone quote from being counted as both the
    // opening and the closing one.
    if (result.size() >= 2 && result.front() == '"' && result.back() == '"')
        result = result.substr(1, result.size() - 2);

    bool (*test)(int64_t) = nullptr;
    if (name == "IsPlural")
        test = [](int64_t value) { return value > 1; };
    else if (name == "IsNotPlural")
        test = [](int64_t value) { return value < 2; };
    else if (name == "IsPair")
        test = [](int64_t value) { return value == 2; };
    else
        throw FormatFailure("Unknown function " + std::string(name));

    // Every function takes one argument: the number of the text's argument it tests.
    auto index = ParseInteger(std::string_view(list).substr(0, list.find(',')));
    if (!index)
        throw FormatFailure("Argument index is not an integer: \"" + list + "\".");
    // A failed test gives an empty text, not nothing: the group was understood and simply
    // disappears, whereas nothing would end in the "No placeholder handler" failure.
    return test(IntegerArgument(ArgumentAt(arguments, *index))) ? std::string(result)
                                                                : std::string();
}

// One pass: every outermost group is replaced, groups inside the replacement are left
// for the next pass.
std::string ResolveGroups(std::string_view text, const std::vector<FormatArg>& arguments)
{
    // With 3, the text {IsPlural(0):"{0} lives"} becomes "{0} lives" in one pass and "3 lives" in
    // the next.
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '{') {
            out += text[i++];
            continue;
        }
        // Counts nested braces, so the group ends at the brace that matches its first one and
        // inner groups stay part of the content. A closing brace outside a group is copied as it
        // is.
        int depth = 0;
        size_t close = i;
        for (; close < text.size(); ++close) {
            if (text[close] == '{')
                ++depth;
            else if (text[close] == '}' && --depth == 0)
                break;
        }
        if (close == text.size())
            throw FormatFailure("Unclosed bracket");
        std::string_view content = text.substr(i + 1, close - i - 1);
        auto replacement = ArgumentHandler(content, arguments);
        if (!replacement)
            replacement = ConditionHandler(content, arguments);
        if (!replacement)
            throw FormatFailure("No placeholder handler for {" + std::string(content) + "}");
        out += *replacement;
        i = close + 1;
    }
    return out;
}

std::vector<FormatArg> WithNulls(const LocalizationArgs& data)
{
    std::vector<FormatArg> arguments;
    arguments.reserve(data.size());
    for (const auto& argument : data)
        arguments.push_back(argument ? *argument : FormatArg("null"));
    return arguments;
}

} // namespace

std::string LocalizationFormatter::JoinArguments(
    const LocalizationArgs& data, std::string_view separator)
{
    std::string joined;
    for (size_t i = 0; i < data.size(); ++i) {
        if (i > 0)
            joined += separator;
        joined += data[i] ? data[i]->ToString() : "null";
    }
    return joined;
}

Result<std::string> LocalizationFormatter::TryFormat(
    std::string_view text, const LocalizationArgs& data)
{
    std::vector<FormatArg> arguments = WithNulls(data);
    std::string current(text);
    try {
        // Passes 0 to 9 may run; an opening brace still left after the tenth is a failure. A text
        // without one is returned unchanged, whatever the arguments. Braces that arrive inside an
        // argument are treated as groups too.
        for (int pass = 0; current.find('{') != std::string::npos; ++pass) {
            if (pass == MaximumPasses)
                throw FormatFailure("Unknown format");
            current = ResolveGroups(current, arguments);
        }
    } catch (const FormatFailure& failure) {
        return Error{failure.what()};
    }
    return current;
}

std::string LocalizationFormatter::Format(std::string_view text, const LocalizationArgs& data)
{
    auto formatted = TryFormat(text, data);
    if (formatted)
        return std::move(*formatted);
    LocalizationLogger::Warn("Cannot fill \"" + std::string(text) + "\" with ["
        + JoinArguments(data, ",") + "]: " + formatted.ErrorMessage());
    // TryFormat keeps only the message, so the exception is built again just to be logged; nothing
    // is thrown to the caller.
    CustomAnalyticsShortcuts::LogException(
        FormatFailure(formatted.ErrorMessage()), std::string(FailureContext));
    return "key: " + std::string(text) + ", data: " + JoinArguments(data, ", ");
}

} // namespace vistrel
