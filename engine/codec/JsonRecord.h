#pragma once
// The stored JSON form of a record whose fields are declared with VISTREL_JSON_FIELDS
// (engine/codec/JsonFields.h): one compact object, one member per declared field, named
// as the field and in declaration order. Writing goes through JsonWriter, reading
// through simdjson (JsonDocument), so a record of several MB of Base64 pictures reads
// fast. Not a general JSON library: texts that are not records go to nlohmann::json.
//
//     std::string text = ToJson(level);
//     Result<std::optional<LevelData>> read = FromJson<LevelData>(text);
//     if (!read) log(read.ErrorMessage());        // bad text: the message names the member
//     else if (!*read) ...                        // empty text: no record
//     else use(**read);
//
// Field types and their JSON:
//   bool                       true / false
//   integers, enumerations     a number (an enumeration as its underlying integer)
//   float, double              the shortest number that reads back the same (0.1f -> 0.1);
//                              NaN and infinities as null, which reads back as NaN
//   std::string                a string (UTF-8)
//   std::vector<T>             an array of T (T any of these types)
//   records, Vector2           a nested object ({"x":..,"y":..} for Vector2)
//
// Reading: a member missing from the text keeps the field's default; unknown members
// are ignored; of a member given twice the first counts; an array replaces the whole
// vector; an empty (or blank) text or a bare null gives no record; a syntax error, a
// member of the wrong type or a number out of its field's range gives an error naming
// the member, e.g. `JSON member "DiffPos[2].x": expected a number, found a string`; a
// text nested deeper than JsonMaxDepth is refused as a whole.
// A record type with a member `std::string JsonProblem() const` is also refused where
// that names a problem (values that read cleanly but make no sense), at any depth:
// `JSON member "rewards[0]": amount -3 is outside 1..100`.

#include "engine/codec/JsonDocument.h"
#include "engine/codec/JsonFields.h"
#include "engine/codec/JsonValue.h"
#include "engine/codec/JsonWriter.h"
#include "engine/core/Result.h"
#include "engine/core/Vector2.h"

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

VISTREL_JSON_FIELDS_OF(vistrel::Vector2, x, y)

namespace vistrel {

namespace detail {

template <typename T> struct IsVector : std::false_type {
};
template <typename T, typename Allocator>
struct IsVector<std::vector<T, Allocator>> : std::true_type {
};

template <typename T>
constexpr bool JsonNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

template <typename T> constexpr bool DependentFalse = false;

template <typename T>
concept HasJsonProblem = requires(const T& record)
{
    {
        record.JsonProblem()
        } -> std::convertible_to<std::string>;
};

// ---- Writing ----------------------------------------------------------------------

// Bytes the text will take, close enough to reserve it at once: a record is mostly its
// long strings, and growing the text by doubling would copy them several times.
template <typename T> size_t EstimateJsonSize(const T& value)
{
    if constexpr (std::is_same_v<T, std::string>) {
        return value.size() + 2;
    } else if constexpr (IsVector<T>::value) {
        size_t size = 2;
        for (const auto& element : value) {
            size += EstimateJsonSize<typename T::value_type>(element) + 1;
        }
        return size;
    } else if constexpr (JsonRecordType<T>) {
        size_t size = 2;
        auto visitor = [&size](const char* name, const auto& field) {
            size += std::char_traits<char>::length(name) + 4 + EstimateJsonSize(field);
        };
        VisitJsonFields(value, visitor);
        return size;
    } else {
        return 24;
    }
}

template <typename T> void WriteJsonValue(JsonWriter& writer, const T& value);

template <typename T> void WriteJsonRecord(JsonWriter& writer, const T& record)
{
    writer.Raw('{');
    bool first = true;
    auto visitor = [&](const char* name, const auto& field) {
        if (!first) {
            writer.Raw(',');
        }
        first = false;
        writer.Key(name);
        WriteJsonValue(writer, field);
    };
    VisitJsonFields(record, visitor);
    writer.Raw('}');
}

template <typename T> void WriteJsonValue(JsonWriter& writer, const T& value)
{
    if constexpr (std::is_same_v<T, bool>) {
        writer.Bool(value);
    } else if constexpr (std::is_enum_v<T>) {
        WriteJsonValue(writer, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        writer.Integer(value);
    } else if constexpr (std::is_integral_v<T>) {
        writer.Unsigned(value);
    } else if constexpr (std::is_same_v<T, float>) {
        writer.Float(value);
    } else if constexpr (std::is_same_v<T, double>) {
        writer.Double(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        writer.String(value);
    } else if constexpr (IsVector<T>::value) {
        writer.Raw('[');
        bool first = true;
        // `auto&&` also takes the proxies of std::vector<bool>.
        for (auto&& element : value) {
            if (!first) {
                writer.Raw(',');
            }
            first = false;
            WriteJsonValue(writer, static_cast<const typename T::value_type&>(element));
        }
        writer.Raw(']');
    } else if constexpr (JsonRecordType<T>) {
        WriteJsonRecord(writer, value);
    } else {
        static_assert(DependentFalse<T>, "this field type has no JSON form; see JsonRecord.h");
    }
}

// ---- Reading ----------------------------------------------------------------------

// What went wrong and where. The path is built on the way out of the failed read, so
// a read that succeeds pays nothing for it.
struct JsonReadError {
    std::string path;
    std::string problem;

    // Each returns false, for `return error.Expected(...)` in a failed read.
    bool Expected(const char* what, const JsonValue& found);
    bool OutOfRange(const std::string& what);
    bool Refused(std::string why);
    void InMember(const char* name);
    void InElement(size_t index);
    std::string Message() const;
};

template <typename T> bool ReadJsonValue(const JsonValue& value, T& out, JsonReadError& error);

template <typename T> bool ReadJsonRecord(const JsonValue& value, T& record, JsonReadError& error)
{
    if (value.GetType() != JsonValue::Type::Object) {
        return error.Expected("an object", value);
    }
    bool ok = true;
    auto visitor = [&](const char* name, auto& field) {
        if (!ok) {
            return;
        }
        const std::optional<JsonValue> member = value.Member(name);
        if (member && !ReadJsonValue(*member, field, error)) {
            error.InMember(name);
            ok = false;
        }
    };
    VisitJsonFields(record, visitor);
    if constexpr (HasJsonProblem<T>) {
        if (ok) {
            if (std::string problem = record.JsonProblem(); !problem.empty()) {
                return error.Refused(std::move(problem));
            }
        }
    }
    return ok;
}

template <typename T> bool ReadJsonInteger(const JsonValue& value, T& out, JsonReadError& error)
{
    if (value.GetType() != JsonValue::Type::Integer) {
        return error.Expected("an integer", value);
    }
    bool fits = false;
    if constexpr (std::is_signed_v<T>) {
        int64_t number = 0;
        fits = value.GetInt64(number) && std::in_range<T>(number);
        out = fits ? static_cast<T>(number) : out;
    } else {
        uint64_t number = 0;
        fits = value.GetUint64(number) && std::in_range<T>(number);
        out = fits ? static_cast<T>(number) : out;
    }
    if (!fits) {
        return error.OutOfRange((std::is_signed_v<T> ? "a signed " : "an unsigned ")
            + std::to_string(sizeof(T) * 8) + "-bit integer");
    }
    return true;
}

template <typename T> bool ReadJsonFloat(const JsonValue& value, T& out, JsonReadError& error)
{
    if (value.GetType() == JsonValue::Type::Null) {
        out = std::numeric_limits<T>::quiet_NaN();
        return true;
    }
    double number = 0;
    if (!value.GetDouble(number)) {
        return error.Expected("a number", value);
    }
    if constexpr (std::is_same_v<T, float>) {
        // Numbers up to half a step above the largest float still round to it; beyond
        // that the conversion would overflow.
        constexpr double Overflow = 0x1p128 - 0x1p103;
        if (number >= Overflow || number <= -Overflow) {
            return error.OutOfRange("a 32-bit float");
        }
        if (number > std::numeric_limits<float>::max()) {
            number = std::numeric_limits<float>::max();
        } else if (number < -std::numeric_limits<float>::max()) {
            number = -std::numeric_limits<float>::max();
        }
    }
    out = static_cast<T>(number);
    return true;
}

template <typename T> bool ReadJsonValue(const JsonValue& value, T& out, JsonReadError& error)
{
    if constexpr (std::is_same_v<T, bool>) {
        return value.GetBool(out) || error.Expected("true or false", value);
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> number{};
        if (!ReadJsonInteger(value, number, error)) {
            return false;
        }
        out = static_cast<T>(number);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return ReadJsonInteger(value, out, error);
    } else if constexpr (std::is_floating_point_v<T>) {
        return ReadJsonFloat(value, out, error);
    } else if constexpr (std::is_same_v<T, std::string>) {
        std::string_view text;
        if (!value.GetString(text)) {
            return error.Expected("a string", value);
        }
        out.assign(text);
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (value.GetType() != JsonValue::Type::Array) {
            return error.Expected("an array", value);
        }
        T elements;
        elements.reserve(value.Size());
        const bool ok = value.ForEachElement([&](size_t index, const JsonValue& element) {
            typename T::value_type item{};
            if (!ReadJsonValue(element, item, error)) {
                error.InElement(index);
                return false;
            }
            elements.push_back(std::move(item));
            return true;
        });
        if (ok) {
            out = std::move(elements);
        }
        return ok;
    } else if constexpr (JsonRecordType<T>) {
        return ReadJsonRecord(value, out, error);
    } else {
        static_assert(DependentFalse<T>, "this field type has no JSON form; see JsonRecord.h");
    }
}

// One reusable document per thread, so reading many records does not allocate
// simdjson's buffers again each time. It keeps the capacity of the largest text read.
JsonDocument& ThreadJsonDocument();

// Empty or only JSON white space.
bool IsBlankJson(std::string_view text);

} // namespace detail

// The compact JSON form of `record`.
template <JsonRecordType R> std::string ToJson(const R& record)
{
    JsonWriter writer;
    writer.Reserve(detail::EstimateJsonSize(record));
    detail::WriteJsonRecord(writer, record);
    return writer.Take();
}

// A record read from `text`, starting from the record's defaults (`R{}`); no record for
// an empty or blank text or a bare null; an error naming the member for a bad text.
template <JsonRecordType R> Result<std::optional<R>> FromJson(std::string_view text)
{
    if (detail::IsBlankJson(text)) {
        return std::optional<R>();
    }
    Result<JsonValue> root = detail::ThreadJsonDocument().Parse(text);
    if (!root) {
        return Error{root.ErrorMessage()};
    }
    if (root->GetType() == JsonValue::Type::Null) {
        return std::optional<R>();
    }
    R record{};
    detail::JsonReadError error;
    if (!detail::ReadJsonRecord(*root, record, error)) {
        return Error{error.Message()};
    }
    return std::optional<R>(std::move(record));
}

} // namespace vistrel
