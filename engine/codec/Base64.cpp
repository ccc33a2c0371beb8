#include "engine/codec/Base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>

namespace vistrel {

namespace {

// OpenSSL counts in int; longer inputs go through in pieces that keep whole groups
// (3 bytes in, 4 characters out).
constexpr size_t EncodePieceBytes = size_t{3} << 28;
constexpr size_t DecodePieceChars = size_t{4} << 28;

// Bitwise rather than logical operators, so there is no branch to stop vectorization.
constexpr bool InAlphabet(unsigned char c)
{
    return (static_cast<unsigned char>(c - 'A') < 26) | (static_cast<unsigned char>(c - 'a') < 26)
        | (static_cast<unsigned char>(c - '0') < 10) | (c == '+') | (c == '/');
}

// A reduction without early exit, so the compiler can vectorize it; this pass runs over
// every stored picture and must stay well ahead of the decoder itself.
bool AllInAlphabet(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    unsigned char invalid = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        invalid |= static_cast<unsigned char>(!InAlphabet(bytes[i]));
    }
    return invalid == 0;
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

Result<std::vector<uint8_t>> Base64::Decode(std::string_view text)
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
    if (!AllInAlphabet(body)) {
        for (size_t i = 0; i < body.size(); ++i) {
            if (!InAlphabet(static_cast<unsigned char>(body[i]))) {
                if (body[i] == '=') {
                    return Error{
                        "Base64: padding '=' at offset " + std::to_string(i) + " before the end"};
                }
                return Error{"Base64: invalid character " + Describe(body[i]) + " at offset "
                    + std::to_string(i)};
            }
        }
    }

    std::vector<uint8_t> bytes(text.size() / 4 * 3);
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t done = 0; done < text.size(); done += DecodePieceChars) {
        const size_t piece = std::min(DecodePieceChars, text.size() - done);
        // The result counts the zero bytes that stand for padding; they are cut below.
        const int written
            = EVP_DecodeBlock(bytes.data() + done / 4 * 3, in + done, static_cast<int>(piece));
        if (written < 0 || static_cast<size_t>(written) != piece / 4 * 3) {
            return Error{"Base64: OpenSSL refused the text at offset " + std::to_string(done)};
        }
    }
    bytes.resize(bytes.size() - padding);
    return bytes;
}

} // namespace vistrel
