#include "engine/codec/Base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vistrel {

namespace {

// OpenSSL counts in int; longer inputs go through in pieces that keep whole groups
// (3 bytes in, 4 characters out).
constexpr size_t EncodePieceBytes = size_t{3} << 28;
// Decoding goes by pieces small enough that the search for a stray "=" leaves each one
// in the nearest cache for the decoder.
constexpr size_t DecodePieceChars = size_t{4} << 13;

constexpr bool InAlphabet(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
        || c == '/';
}

std::string Describe(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    char text[32];
    if (byte >= 0x21 && byte < 0x7f) {
        std::snprintf(text, sizeof text, "'%c'", c);
    } else {
        std::snprintf(text, sizeof text, "byte 0x%02X", byte);
    }
    return text;
}

// Why a text was refused, naming the first character at fault; only run once the
// decode failed, so the common case pays for none of it.
Error DescribeRefusal(std::string_view body, size_t failedPiece)
{
    for (size_t i = 0; i < body.size(); ++i) {
        if (InAlphabet(static_cast<unsigned char>(body[i])))
            continue;
        if (body[i] == '=')
            return Error{"Base64: padding '=' at offset " + std::to_string(i) + " before the end"};
        return Error{
            "Base64: invalid character " + Describe(body[i]) + " at offset " + std::to_string(i)};
    }
    return Error{"Base64: OpenSSL refused the text at offset " + std::to_string(failedPiece)};
}

} // namespace

std::string Base64::Encode(std::span<const uint8_t> bytes)
{
    const size_t length = (bytes.size() + 2) / 3 * 4;
    // One more for the terminating zero OpenSSL writes after each piece.
    std::string text(length + 1, '\0');
    auto* out = reinterpret_cast<unsigned char*>(text.data());
    for (size_t done = 0; done < bytes.size(); done += EncodePieceBytes) {
        const size_t piece = std::min(EncodePieceBytes, bytes.size() - done);
        out += EVP_EncodeBlock(out, bytes.data() + done, static_cast<int>(piece));
    }
    text.resize(length);
    return text;
}

Result<DecodedBytes> Base64::Decode(std::string_view text)
{
    if (text.size() % 4 != 0) {
        return Error{"Base64: length " + std::to_string(text.size()) + " is not a multiple of 4"};
    }
    size_t padding = 0;
    while (padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    if (padding > 2) {
        return Error{"Base64: " + std::to_string(padding)
            + " padding characters at the end, at most 2 are allowed"};
    }
    const std::string_view body = text.substr(0, text.size() - padding);
    // OpenSSL's block decoder refuses every character outside the alphabet itself, but
    // reads "=" anywhere as zero bits and trims white space at either end. So a stray "="
    // is searched for just ahead of the decoder (memchr runs far faster than it), and
    // trimmed white space shows as a short count; which character is at fault is only
    // worked out once a text is refused.
    DecodedBytes bytes(text.size() / 4 * 3);
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t done = 0; done < text.size(); done += DecodePieceChars) {
        const size_t piece = std::min(DecodePieceChars, text.size() - done);
        const size_t searched = std::min(piece, body.size() - std::min(done, body.size()));
        if (std::memchr(in + done, '=', searched) != nullptr)
            return DescribeRefusal(body, done);
        // The result counts the zero bytes that stand for padding; they are cut below.
        const int written
            = EVP_DecodeBlock(bytes.data() + done / 4 * 3, in + done, static_cast<int>(piece));
        if (written < 0 || static_cast<size_t>(written) != piece / 4 * 3)
            return DescribeRefusal(body, done);
    }
    bytes.resize(bytes.size() - padding);
    return bytes;
}

} // namespace vistrel
