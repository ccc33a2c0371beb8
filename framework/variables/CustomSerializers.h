#pragma once
// The stored text of every value type a persistent variable can hold. Each serializer
// turns a value into the text kept in the key-value store and reads that text back;
// the texts are part of the save format, so they never depend on the device's language
// or number format. Records have their own serializer (CustomSerializer_JSON.h).
//
//     CustomSerializer_IntArray().Serialize({3, 7, 12})   -> "3,7,12,"
//     CustomSerializer_Int().Deserialize("x").value       -> 0 (with a problem to log)
//
// Bad text: the simple types read it as their zero value (0, false, the language
// numbered 0) and say what was wrong; a date-time or record that cannot be read fails,
// and the variable keeps what it had.

#include "engine/core/DateTime.h"
#include "framework/variables/SystemLanguage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel {

template <typename T> struct SerializerReading {
    T value{};
    // Empty when the text was well formed; otherwise a sentence for the log.
    std::string problem;
    // The text gives no value at all: the load of that variable fails.
    bool failed = false;
};

// Decimal digits, "-" when negative. Blanks around the number and a leading "+" are
// accepted when reading.
struct CustomSerializer_Int {
    std::string Serialize(int32_t value) const;
    SerializerReading<int32_t> Deserialize(std::string_view text) const;
};

// A 64-bit integer, written and read like CustomSerializer_Int.
struct CustomSerializer_Long {
    std::string Serialize(int64_t value) const;
    SerializerReading<int64_t> Deserialize(std::string_view text) const;
};

// "True" or "False"; read case-insensitively, blanks around ignored.
struct CustomSerializer_Bool {
    std::string Serialize(bool value) const;
    SerializerReading<bool> Deserialize(std::string_view text) const;
};

// The shortest text that reads back as the same float, always with a "." ("0.1",
// "-2.5", "1e+10"). Reading also takes a "," as the decimal separator: texts written by
// a device set to a language that writes 1,5 load as 1.5.
struct CustomSerializer_Float {
    std::string Serialize(float value) const;
    SerializerReading<float> Deserialize(std::string_view text) const;
};

// "MM/dd/yyyy HH:mm:ss", whole seconds, no time zone.
struct CustomSerializer_DateTime {
    std::string Serialize(const DateTime& value) const;
    SerializerReading<DateTime> Deserialize(std::string_view text) const;
};

// Every element followed by ",", the last one too ("3,7,12,"); an empty array is the
// empty text. Reading drops "[" and "]" and empty pieces, so "3,7,12", "[3,7,12]" and
// "3,,7,12," read alike; an unreadable piece reads as 0.
struct CustomSerializer_IntArray {
    std::string Serialize(const std::vector<int32_t>& value) const;
    SerializerReading<std::vector<int32_t>> Deserialize(std::string_view text) const;
};

// The member's name ("English"); any other text reads as the language numbered 0.
struct CustomSerializer_SystemLanguage {
    std::string Serialize(SystemLanguage value) const;
    SerializerReading<SystemLanguage> Deserialize(std::string_view text) const;
};

} // namespace vistrel
