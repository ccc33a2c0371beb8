/*
 * Expands a template with numbered placeholders in one left-to-right scan. Format copies literal
 * characters, splits each placeholder into index, alignment and specifier, and hands the chosen
 * argument to Apply. Apply falls back to FormatArg::ToString when the specifier is empty and
 * otherwise renders by its letter. Padding comes last, so it measures the finished text. The first
 * problem ends the scan with an Error, and the text built so far is dropped.
 */
#include "engine/core/CompositeFormat.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace vistrel {

namespace {

// Whole values below 1e15 in size go through int64_t, so 3.0 prints as 3; the bound also keeps the
// cast well inside the range of int64_t. NaN, infinities and everything else take the second path.
std::string Number(double value)
{
    // Shortest text that reads back as the same number, like the runtime's default.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return fmt::format("{}", static_cast<int64_t>(value));
    return fmt::format("{}", value);
}

// Works from the right, so positions still to be visited stay valid after an insert. For
// -1234567.50, start is 1 and end is 8; commas go in at 5 and then at 2, giving -1,234,567.50.
std::string WithThousands(std::string digits)
{
    size_t start = digits[0] == '-' ? 1 : 0;
    size_t end = digits.find('.');
    if (end == std::string::npos)
        end = digits.size();
    // The strict comparison keeps a comma from landing before the first digit: for 123 the loop
    // does not run.
    for (size_t i = end; i > start + 3; i -= 3)
        digits.insert(i - 3, 1, ',');
    return digits;
}

Result<std::string> Apply(const FormatArg& arg, std::string_view specifier)
{
    if (specifier.empty())
        return arg.ToString();
    char kind = static_cast<char>(specifier[0] & ~0x20); // upper case
    // Staying at -1 means no digits were given: F and N then use two places, D and X at least one
    // digit.
    int precision = -1;
    if (specifier.size() > 1) {
        auto digits = specifier.substr(1);
        auto [end, error]
            = std::from_chars(digits.data(), digits.data() + digits.size(), precision);
        // The end check refuses trailing characters: D2x parses 2 but stops at x.
        if (error != std::errc{} || end != digits.data() + digits.size() || precision > 99)
            return Error{"bad format specifier '" + std::string(specifier) + "'"};
    }
    const auto& value = arg.Value();
    // Both pointers look into the same variant, so at most one is set; for a bool or a string both
    // are null.
    const int64_t* whole = std::get_if<int64_t>(&value);
    const double* real = std::get_if<double>(&value);
    switch (kind) {
    case 'D':
        if (!whole)
            return Error{"format 'D' needs a whole number"};
        // fmt counts the sign as part of the width, so it is added by hand: -5 with D2 gives -05,
        // not -5.
        if (*whole < 0)
            return "-" + fmt::format("{:0{}}", -*whole, std::max(precision, 1));
        return fmt::format("{:0{}}", *whole, std::max(precision, 1));
    case 'X':
        if (!whole)
            return Error{"format 'X' needs a whole number"};
        // kind has lost its case, so the original letter decides: 255 gives 00ff for x4 and 00FF
        // for X4.
        if (specifier[0] == 'x')
            return fmt::format("{:0{}x}", *whole, std::max(precision, 1));
        return fmt::format("{:0{}X}", *whole, std::max(precision, 1));
    case 'F':
    case 'N': {
        if (!whole && !real)
            return Error{"format '" + std::string(1, kind) + "' needs a number"};
        double number = whole ? static_cast<double>(*whole) : *real;
        std::string text = fmt::format("{:.{}f}", number, precision < 0 ? 2 : precision);
        return kind == 'N' ? WithThousands(std::move(text)) : text;
    }
    default:
        return Error{"unknown format specifier '" + std::string(specifier) + "'"};
    }
}

} // namespace

std::string FormatArg::ToString() const
{
    // The branches are chosen at compile time because Number(value) would not compile for a
    // string. Only int64_t reaches the last one.
    return std::visit(
        [](const auto& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>)
                return value;
            else if constexpr (std::is_same_v<T, bool>)
                return value ? "True" : "False";
            else if constexpr (std::is_same_v<T, double>)
                return Number(value);
            else
                return fmt::format("{}", value);
        },
        _value);
}

Result<std::string> Format(std::string_view format, const FormatArgs& args)
{
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        // A placeholder's own closing brace is skipped by i = close below, so one met here is
        // literal text and must be doubled.
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            return Error{"input string was not in a correct format: stray '}'"};
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        size_t close = format.find('}', i);
        if (close == std::string_view::npos)
            return Error{"input string was not in a correct format: unclosed '{'"};
        std::string_view item = format.substr(i + 1, close - i - 1);
        std::string_view specifier;
        // The colon is split off before the comma. In {1,5:F1} the specifier F1 goes first, then
        // alignment 5, which leaves index 1.
        if (size_t colon = item.find(':'); colon != std::string_view::npos) {
            specifier = item.substr(colon + 1);
            item = item.substr(0, colon);
        }
        int alignment = 0;
        if (size_t comma = item.find(','); comma != std::string_view::npos) {
            std::string_view width = item.substr(comma + 1);
            // from_chars does not skip blanks, so {0, 5} needs them removed first.
            while (!width.empty() && width.front() == ' ')
                width.remove_prefix(1);
            auto [end, error]
                = std::from_chars(width.data(), width.data() + width.size(), alignment);
            if (error != std::errc{} || end != width.data() + width.size()
                || std::abs(alignment) > 1000)
                return Error{"input string was not in a correct format: bad alignment"};
            item = item.substr(0, comma);
        }
        while (!item.empty() && item.back() == ' ')
            item.remove_suffix(1);
        size_t index = 0;
        auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), index);
        // index is unsigned, so a minus sign fails to parse here. {0 } passes because of the
        // trimming above, but { 0} does not.
        if (item.empty() || error != std::errc{} || end != item.data() + item.size())
            return Error{"input string was not in a correct format: bad placeholder '{"
                + std::string(item) + "}'"};
        if (index >= args.size())
            return Error{"index (zero based) must be less than the size of the argument list: {"
                + std::to_string(index) + "} with " + std::to_string(args.size()) + " argument(s)"};
        auto text = Apply(args[index], specifier);
        if (!text)
            return text;
        // A positive alignment puts the blanks in front: 7 in {0,3} gets two before it, in {0,-3}
        // two after it. Text longer than the width is not cut.
        size_t width = static_cast<size_t>(std::abs(alignment));
        if (text->size() < width) {
            std::string pad(width - text->size(), ' ');
            *text = alignment > 0 ? pad + *text : *text + pad;
        }
        out += *text;
        i = close;
    }
    return out;
}

// Only strings are quoted, which tells the text "4" from the number 4.
std::string DescribeFormatArgs(const FormatArgs& args)
{
    std::string out = "[";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i)
            out += ", ";
        if (std::holds_alternative<std::string>(args[i].Value()))
            out += "\"" + args[i].ToString() + "\"";
        else
            out += args[i].ToString();
    }
    return out + "]";
}

} // namespace vistrel
