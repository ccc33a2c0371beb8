/*
 * Converts variable values to their saved text and back without consulting the device's locale.
 * Integers, single or in a list, share one strict parser that must consume the whole text; floats
 * apply the same test after normalising the sign and decimal separator. Most readers answer bad
 * text with a zero value and a problem sentence, while the date reader marks the reading as
 * failed. Nothing is logged or thrown here for bad text: the caller gets the outcome in
 * SerializerReading.
 */
#include "framework/variables/CustomSerializers.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace vistrel {

namespace {

// A fixed list of ASCII blanks keeps the result independent of the C locale, and unlike
// std::isspace it is well defined for negative char values.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The dots go inside the quotes and appear only when something was cut: 45 characters show as the
// first 40 plus "...".
std::string Quoted(std::string_view text)
{
    // Long or binary garbage would flood the log; the start says enough.
    constexpr size_t Shown = 40;
    std::string quoted = "\"";
    quoted.append(text.substr(0, Shown));
    if (text.size() > Shown)
        quoted += "...";
    quoted += '"';
    return quoted;
}

// Returns false for empty, malformed or out-of-range text. `out` may already hold a partial number
// then, so callers must overwrite it.
template <typename Integer> bool ParseInteger(std::string_view text, Integer& out)
{
    text = Trim(text);
    // std::from_chars accepts a leading "-" but not a "+".
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Parsing stops at the first character that does not fit, so "12x" gives 12 without an error;
    // the end check is what rejects it.
    return error == std::errc() && end == text.data() + text.size();
}

template <typename Integer> SerializerReading<Integer> ReadInteger(std::string_view text)
{
    SerializerReading<Integer> reading;
    if (!ParseInteger(text, reading.value)) {
        // Discards what a partial parse left behind, such as the 12 from "12x".
        reading.value = 0;
        reading.problem = Quoted(text) + " is not a " + std::to_string(sizeof(Integer) * 8)
            + "-bit integer; read as 0";
    }
    return reading;
}

template <typename Integer> std::string WriteInteger(Integer value)
{
    // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
    // of room.
    char buffer[24];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

} // namespace

std::string CustomSerializer_Int::Serialize(int32_t value) const
{
    return WriteInteger(value);
}

SerializerReading<int32_t> CustomSerializer_Int::Deserialize(std::string_view text) const
{
    return ReadInteger<int32_t>(text);
}

std::string CustomSerializer_Long::Serialize(int64_t value) const
{
    return WriteInteger(value);
}

SerializerReading<int64_t> CustomSerializer_Long::Deserialize(std::string_view text) const
{
    return ReadInteger<int64_t>(text);
}

std::string CustomSerializer_Bool::Serialize(bool value) const
{
    return value ? "True" : "False";
}

SerializerReading<bool> CustomSerializer_Bool::Deserialize(std::string_view text) const
{
    auto equalsIgnoringCase = [](std::string_view a, std::string_view b) {
        return std::ranges::equal(a, b, [](char x, char y) {
            auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
            return lower(x) == lower(y);
        });
    };
    // Empty or blank text matches neither word, so it reads as false and reports a problem.
    std::string_view trimmed = Trim(text);
    SerializerReading<bool> reading;
    if (equalsIgnoringCase(trimmed, "true"))
        reading.value = true;
    else if (!equalsIgnoringCase(trimmed, "false"))
        reading.problem = Quoted(text) + " is neither True nor False; read as False";
    return reading;
}

std::string CustomSerializer_Float::Serialize(float value) const
{
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

// Normalises a copy before parsing. "1,5" becomes "1.5", but "1,234.5" has a point already and
// "1,2,3" has two commas, so both stay as they are, fail to parse and read as 0.
SerializerReading<float> CustomSerializer_Float::Deserialize(std::string_view text) const
{
    SerializerReading<float> reading;
    std::string number(Trim(text));
    if (!number.empty() && number.front() == '+')
        number.erase(0, 1);
    // A device set to a language with a decimal comma wrote "1,5"; the shortest
    // round-trip form never carries a thousands separator, so a lone comma is decimal.
    if (number.find('.') == std::string::npos && std::ranges::count(number, ',') == 1)
        std::ranges::replace(number, ',', '.');
    // The infinity sign some number formats use.
    if (number == "\u221E" || number == "-\u221E") {
        // std::from_chars does not know the infinity sign, so this case must return before the
        // parse.
        reading.value = number.front() == '-' ? -std::numeric_limits<float>::infinity()
                                              : std::numeric_limits<float>::infinity();
        return reading;
    }
    auto [end, error] = std::from_chars(
        number.data(), number.data() + number.size(), reading.value, std::chars_format::general);
    if (number.empty() || error != std::errc() || end != number.data() + number.size()) {
        // A text like "1.5x" has already stored 1.5 by now, so the value is put back to 0.
        reading.value = 0;
        reading.problem = Quoted(text) + " is not a number; read as 0";
    }
    return reading;
}

std::string CustomSerializer_DateTime::Serialize(const DateTime& value) const
{
    return value.ToInvariantText();
}

SerializerReading<DateTime> CustomSerializer_DateTime::Deserialize(std::string_view text) const
{
    SerializerReading<DateTime> reading;
    if (auto parsed = DateTime::ParseInvariant(text)) {
        reading.value = *parsed;
    } else {
        // No date could stand in for a bad one without looking real, so this sets `failed` where
        // the number readers fall back to 0.
        reading.failed = true;
        reading.problem = Quoted(text) + " is not a date and time of the form MM/dd/yyyy HH:mm:ss";
    }
    return reading;
}

std::string CustomSerializer_IntArray::Serialize(const std::vector<int32_t>& value) const
{
    std::string text;
    // Four characters per element is only an estimate; longer numbers make the string grow.
    text.reserve(value.size() * 4);
    for (int32_t element : value) {
        text += WriteInteger(element);
        text += ',';
    }
    return text;
}

SerializerReading<std::vector<int32_t>> CustomSerializer_IntArray::Deserialize(
    std::string_view text) const
{
    SerializerReading<std::vector<int32_t>> reading;
    std::string bare(text);
    // Brackets are dropped wherever they stand, not just at the ends.
    std::erase_if(bare, [](char c) { return c == '[' || c == ']'; });
    std::string_view rest = bare;
    while (!rest.empty()) {
        size_t comma = rest.find(',');
        std::string_view piece = rest.substr(0, comma);
        // npos needs its own case: npos + 1 wraps to 0, which would start the same text again and
        // never finish.
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        // Skips the gap in "3,,7". A piece of blanks is not empty, so it goes on to the parser and
        // reads as 0.
        if (piece.empty())
            continue;
        int32_t element = 0;
        if (!ParseInteger(piece, element)) {
            // A bad piece still takes its place, so later elements keep their positions: "3,x,7"
            // reads as 3, 0, 7. Only the first bad piece is reported.
            element = 0;
            if (reading.problem.empty())
                reading.problem = Quoted(text) + " holds " + Quoted(piece)
                    + ", which is not a 32-bit integer; read as 0";
        }
        reading.value.push_back(element);
    }
    return reading;
}

std::string CustomSerializer_SystemLanguage::Serialize(SystemLanguage value) const
{
    std::string_view name = ToString(value);
    // A number outside the list has no name; write it as the language it reads back as.
    return std::string(name.empty() ? ToString(SystemLanguage{}) : name);
}

SerializerReading<SystemLanguage> CustomSerializer_SystemLanguage::Deserialize(
    std::string_view text) const
{
    SerializerReading<SystemLanguage> reading;
    if (auto language = SystemLanguageFromName(Trim(text)))
        reading.value = *language;
    else
        reading.problem = Quoted(text) + " names no language; read as "
            + std::string(ToString(SystemLanguage{}));
    return reading;
}

} // namespace vistrel
