#pragma once
// Base64 with the standard alphabet and "=" padding (RFC 4648 section 4), the form
// in which level records keep their PNG pictures. The conversion itself is OpenSSL's;
// this class adds the strict checks OpenSSL's block decoder leaves out. No line breaks,
// no URL-safe alphabet, no streaming.
//
//     std::string text = Base64::Encode(pngBytes);
//     Result<DecodedBytes> bytes = Base64::Decode(text);

#include "engine/codec/DecodedBytes.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel {

class Base64 {
public:
    static std::string Encode(std::span<const uint8_t> bytes);

    // The exact bytes `text` encodes. Refuses, with a message naming the offset, any
    // character outside the alphabet (white space included), a length that is not a
    // multiple of 4, and "=" anywhere but as one or two final characters. Unused low
    // bits in the last group are not checked. The empty text decodes to no bytes.
    static Result<DecodedBytes> Decode(std::string_view text);
};

} // namespace vistrel
