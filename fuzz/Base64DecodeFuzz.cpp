// Feeds arbitrary text to the Base64 decoder and arbitrary bytes to the encoder. Text
// the decoder accepts must be a whole number of groups of alphabet characters, decode
// to the size its length implies, and re-encode to text that decodes the same.

#include "engine/codec/Base64.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace vistrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Result<DecodedBytes> decoded = Base64::Decode(text);
    if (decoded) {
        const size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
        if (size % 4 != 0 || decoded->size() != size / 4 * 3 - padding) {
            std::abort();
        }
        for (char c : text.substr(0, size - padding)) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/') {
                std::abort();
            }
        }
        const std::string encoded = Base64::Encode(*decoded);
        Result<DecodedBytes> again = Base64::Decode(encoded);
        if (encoded.size() != size || !again || *again != *decoded) {
            std::abort();
        }
    } else if (decoded.ErrorMessage().empty()) {
        std::abort();
    }

    // The same bytes as data to encode.
    const std::string encoded = Base64::Encode({data, size});
    Result<DecodedBytes> back = Base64::Decode(encoded);
    if (!back || back->size() != size || !std::equal(back->begin(), back->end(), data)) {
        std::abort();
    }
    return 0;
}
