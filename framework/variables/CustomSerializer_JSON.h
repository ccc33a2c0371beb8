#pragma once
// The stored text of a record variable: the record's compact JSON (one object, members
// named and ordered as the fields declared with VISTREL_JSON_FIELDS). No record is the
// empty text, and the empty text reads as no record. A text that is not the record's
// JSON fails to read, so the variable keeps the record it had.

#include "engine/codec/JsonRecord.h"
#include "framework/variables/CustomSerializers.h"

#include <optional>
#include <string>
#include <string_view>

namespace vistrel {

template <JsonRecordType R> struct CustomSerializer_JSON {
    std::string Serialize(const std::optional<R>& value) const
    {
        return value ? ToJson(*value) : std::string();
    }
    SerializerReading<std::optional<R>> Deserialize(std::string_view text) const
    {
        SerializerReading<std::optional<R>> reading;
        auto parsed = FromJson<R>(text);
        if (parsed) {
            reading.value = std::move(*parsed);
        } else {
            reading.failed = true;
            reading.problem = "the stored record cannot be read: " + parsed.ErrorMessage();
        }
        return reading;
    }
};

} // namespace vistrel
