// Feeds arbitrary text to the remote configuration reader, as a remote source or a
// damaged save (the kept activated set) may hand it over. An accepted document must
// write back to a text that reads as the same values; every value's number and bool
// readings must write back to texts that read the same.

#include "framework/remoteconfig/RemoteConfigDocument.h"
#include "framework/remoteconfig/RemoteConfigService.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

using namespace vistrel;

namespace {

void CheckReadings(std::string_view text)
{
    if (std::optional<int32_t> whole = RemoteConfigService::ReadInt(text)) {
        if (RemoteConfigService::ReadInt(std::to_string(*whole)) != whole)
            std::abort();
    }
    if (std::optional<float> number = RemoteConfigService::ReadFloat(text)) {
        if (!std::isfinite(*number))
            std::abort();
        char written[64];
        int length = std::snprintf(written, sizeof written, "%.9g", static_cast<double>(*number));
        std::optional<float> again = RemoteConfigService::ReadFloat(
            std::string_view(written, static_cast<size_t>(length)));
        if (!again || std::memcmp(&*again, &*number, sizeof(float)) != 0)
            std::abort();
    }
    if (std::optional<bool> flag = RemoteConfigService::ReadBool(text)) {
        if (RemoteConfigService::ReadBool(*flag ? "true" : "false") != flag)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckReadings(text);
    auto read = RemoteConfigDocument::Read(text);
    if (!read) {
        if (read.ErrorMessage().empty())
            std::abort();
        return 0;
    }
    for (const auto& [name, value] : read->values) {
        if (read->refused.contains(name))
            std::abort();
        CheckReadings(value);
    }
    auto again = RemoteConfigDocument::Read(RemoteConfigDocument::Write(read->values));
    if (!again || again->values != read->values || !again->refused.empty())
        std::abort();
    return 0;
}
