// Feeds arbitrary text to every reader of stored variable values: whole numbers, 64-bit
// numbers, booleans, floats, date-times, number lists and languages, as the key-value
// store may hand back after a damaged save. A reading without a problem must write back
// to a text that reads as the same value; a reading with a problem must say what it was.

#include "framework/variables/CustomSerializers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

using namespace vistrel;

namespace {

template <typename T> bool Same(const T& a, const T& b)
{
    return a == b;
}

bool Same(const float& a, const float& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// Checks one serializer on the text.
template <typename Serializer> void Check(const Serializer& serializer, std::string_view text)
{
    auto reading = serializer.Deserialize(text);
    if (reading.failed || !reading.problem.empty()) {
        if (reading.problem.empty())
            std::abort();
        return;
    }
    auto again = serializer.Deserialize(serializer.Serialize(reading.value));
    if (again.failed || !again.problem.empty() || !Same(again.value, reading.value))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Check(CustomSerializer_Int(), text);
    Check(CustomSerializer_Long(), text);
    Check(CustomSerializer_Bool(), text);
    Check(CustomSerializer_Float(), text);
    Check(CustomSerializer_DateTime(), text);
    Check(CustomSerializer_IntArray(), text);
    Check(CustomSerializer_SystemLanguage(), text);
    if (std::optional<DateTime> moment = DateTime::ParseInvariant(text)) {
        if (DateTime::ParseInvariant(moment->ToInvariantText()) != moment->WholeSeconds())
            std::abort();
    }
    return 0;
}
