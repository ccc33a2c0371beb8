#pragma once
// A read-only view of one value in a parsed JSON text (a JsonDocument), valid while
// that document lives and has not parsed another text. It lets the record reader walk
// simdjson's parse without every record user including simdjson's large header. Not a
// JSON object model: it cannot be built or changed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

namespace simdjson::dom {
class element;
} // namespace simdjson::dom

namespace vistrel {

class JsonValue {
public:
    // Integer: a number written without fraction or exponent that fits 64 bits.
    // Decimal: any other number.
    enum class Type { Null, Bool, Integer, Decimal, String, Array, Object };

    Type GetType() const;
    // "a string", "an integer", ... for messages.
    static const char* Describe(Type type);

    // Each returns false, leaving `value` alone, when the value is not of that kind.
    bool GetBool(bool& value) const;
    bool GetInt64(int64_t& value) const;
    bool GetUint64(uint64_t& value) const;
    // Any number, integers included.
    bool GetDouble(double& value) const;
    // A view into the document's unescaped copy of the string.
    bool GetString(std::string_view& value) const;

    // Elements of an array or members of an object; 0 for anything else.
    size_t Size() const;
    // The first member of an object with this name; none for a missing member or when
    // this is not an object.
    std::optional<JsonValue> Member(std::string_view name) const;
    // function(size_t index, const JsonValue& element) -> bool for each array element,
    // in order, until it returns false. False when this is not an array or the function
    // stopped the walk.
    template <typename Function> bool ForEachElement(Function&& function) const
    {
        using Callable = std::remove_reference_t<Function>;
        return ForEachElementThrough(
            [](void* context, size_t index, const JsonValue& element) -> bool {
                return (*static_cast<Callable*>(context))(index, element);
            },
            const_cast<void*>(static_cast<const void*>(&function)));
    }

private:
    friend class JsonDocument;
    using ElementCallback = bool (*)(void* context, size_t index, const JsonValue& element);

    explicit JsonValue(const simdjson::dom::element& element);
    const simdjson::dom::element& Element() const;
    bool ForEachElementThrough(ElementCallback callback, void* context) const;

    // A simdjson::dom::element (a document pointer and a tape index), kept by value.
    alignas(alignof(void*)) unsigned char _element[2 * sizeof(void*)];
};

} // namespace vistrel
