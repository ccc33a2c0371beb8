#include "engine/codec/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <type_traits>

namespace vistrel {

namespace {

// True when the string can go between quotes as it is: printable ASCII without quote or
// backslash. Base64 pictures, most of a stored record's bytes, always are. Written as a
// reduction without early exit so the compiler can vectorize it.
bool NeedsNoEscaping(std::string_view value)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(value.data());
    unsigned char special = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        const unsigned char c = bytes[i];
        special |= static_cast<unsigned char>((c < 0x20) | (c >= 0x80) | (c == '"') | (c == '\\'));
    }
    return special == 0;
}

template <typename Number> void AppendNumber(std::string& text, Number value)
{
    // "-0" would read back as the integer 0 and lose its sign.
    if constexpr (std::is_floating_point_v<Number>) {
        if (value == 0 && std::signbit(value)) {
            text.append("-0.0");
            return;
        }
    }
    char digits[32];
    std::to_chars_result result;
    if constexpr (std::is_floating_point_v<Number>) {
        // A large whole number may come out shortest as plain digits ("184467440737095516160"),
        // which JSON readers take for an integer and refuse beyond 64 bits; from 2^63 up the
        // exponent form is used instead.
        if (std::abs(value) >= 0x1p63) {
            result = std::to_chars(
                digits, digits + sizeof digits, value, std::chars_format::scientific);
        } else {
            result = std::to_chars(digits, digits + sizeof digits, value);
        }
    } else {
        result = std::to_chars(digits, digits + sizeof digits, value);
    }
    text.append(digits, result.ptr);
}

} // namespace

void JsonWriter::Key(std::string_view name)
{
    _text.push_back('"');
    _text.append(name);
    _text.append("\":");
}

void JsonWriter::Integer(int64_t value)
{
    AppendNumber(_text, value);
}

void JsonWriter::Unsigned(uint64_t value)
{
    AppendNumber(_text, value);
}

void JsonWriter::Float(float value)
{
    if (!std::isfinite(value)) {
        _text.append("null");
        return;
    }
    AppendNumber(_text, value);
}

void JsonWriter::Double(double value)
{
    if (!std::isfinite(value)) {
        _text.append("null");
        return;
    }
    AppendNumber(_text, value);
}

void JsonWriter::Bool(bool value)
{
    _text.append(value ? "true" : "false");
}

void JsonWriter::String(std::string_view value)
{
    if (NeedsNoEscaping(value)) {
        // Exactly what nlohmann would write for such a string, without its copy and its
        // byte-by-byte escaping loop.
        _text.push_back('"');
        _text.append(value);
        _text.push_back('"');
        return;
    }
    _text.append(
        nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

} // namespace vistrel
