/*
 * Keeps a simdjson DOM element in the value's own byte storage and answers typed questions about
 * it. The accessors reach it through Element(), which reads back what the constructor placed
 * there. A simdjson error becomes false, nullopt or 0, so a wrong type is an ordinary answer. The
 * element only refers to the parser's buffers, so a value must not outlive them.
 */
#include "engine/codec/JsonValue.h"

#include <simdjson.h>

#include <new>

namespace vistrel {

namespace dom = simdjson::dom;

JsonValue::JsonValue(const dom::element& element)
{
    // The element must fit the storage and its alignment, be copyable as plain bytes and need no
    // destructor call; a simdjson release that changes this stops the build.
    static_assert(sizeof(dom::element) <= sizeof(_element));
    static_assert(alignof(dom::element) <= alignof(void*));
    static_assert(std::is_trivially_copyable_v<dom::element>);
    static_assert(std::is_trivially_destructible_v<dom::element>);
    new (_element) dom::element(element);
}

const dom::element& JsonValue::Element() const
{
    // The storage is declared as another type, so std::launder is needed to reach the object built
    // in it.
    return *std::launder(reinterpret_cast<const dom::element*>(_element));
}

JsonValue::Type JsonValue::GetType() const
{
    switch (Element().type()) {
    case dom::element_type::ARRAY:
        return Type::Array;
    case dom::element_type::OBJECT:
        return Type::Object;
    case dom::element_type::INT64:
    // simdjson uses UINT64 only for integers above the int64 maximum, so both are one kind here.
    case dom::element_type::UINT64:
        return Type::Integer;
    case dom::element_type::DOUBLE:
        return Type::Decimal;
    case dom::element_type::STRING:
        return Type::String;
    case dom::element_type::BOOL:
        return Type::Bool;
    case dom::element_type::NULL_VALUE:
        break;
    }
    return Type::Null;
}

const char* JsonValue::Describe(Type type)
{
    switch (type) {
    case Type::Null:
        return "null";
    case Type::Bool:
        return "a bool";
    case Type::Integer:
        return "an integer";
    case Type::Decimal:
        return "a decimal number";
    case Type::String:
        return "a string";
    case Type::Array:
        return "an array";
    case Type::Object:
        return "an object";
    }
    return "a value";
}

bool JsonValue::GetBool(bool& value) const
{
    return Element().get_bool().get(value) == simdjson::SUCCESS;
}

bool JsonValue::GetInt64(int64_t& value) const
{
    return Element().get_int64().get(value) == simdjson::SUCCESS;
}

bool JsonValue::GetUint64(uint64_t& value) const
{
    // A negative integer gives false rather than wrapping round.
    return Element().get_uint64().get(value) == simdjson::SUCCESS;
}

bool JsonValue::GetDouble(double& value) const
{
    // Integers are converted too: 3 reads as 3.0.
    return Element().get_double().get(value) == simdjson::SUCCESS;
}

bool JsonValue::GetString(std::string_view& value) const
{
    return Element().get_string().get(value) == simdjson::SUCCESS;
}

size_t JsonValue::Size() const
{
    dom::array array;
    if (Element().get_array().get(array) == simdjson::SUCCESS) {
        // simdjson caps this count at 0xFFFFFF, so it suits reserving but not as a loop bound.
        return array.size();
    }
    dom::object object;
    if (Element().get_object().get(object) == simdjson::SUCCESS) {
        return object.size();
    }
    return 0;
}

std::optional<JsonValue> JsonValue::Member(std::string_view name) const
{
    dom::object object;
    if (Element().get_object().get(object) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    dom::element member;
    // A linear scan that stops at the first matching key.
    if (object.at_key(name).get(member) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    return JsonValue(member);
}

bool JsonValue::ForEachElementThrough(ElementCallback callback, void* context) const
{
    dom::array array;
    if (Element().get_array().get(array) != simdjson::SUCCESS) {
        return false;
    }
    size_t index = 0;
    for (dom::element element : array) {
        // False from the callback ends the walk and is passed on; an empty array gives true
        // without a call.
        if (!callback(context, index++, JsonValue(element))) {
            return false;
        }
    }
    return true;
}

} // namespace vistrel
