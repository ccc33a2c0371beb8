/*
 * Checks the encoder against exact text and the decoder against both exact bytes and exact error
 * messages. Fixed vectors run in both directions, random buffers are encoded and decoded again,
 * and malformed strings must fail with the one message their row names. The tests share no state,
 * so they can run in any order.
 */
#include "engine/codec/Base64.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <random>
#include <string>
#include <vector>

using namespace vistrel;

namespace {

std::vector<uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

} // namespace

TEST(Base64Test, MatchesTheStandardTestVectorsBothWays)
{
    const struct {
        // The punctuation row follows from the bits: FB FF BF splits into the six-bit values 62,
        // 63, 62 and 63, which are written as +/+/.
        std::vector<uint8_t> bytes;
        const char* text;
    } cases[] = {
        // RFC 4648, section 10.
        {Bytes(""), ""},
        {Bytes("f"), "Zg=="},
        {Bytes("fo"), "Zm8="},
        {Bytes("foo"), "Zm9v"},
        {Bytes("foob"), "Zm9vYg=="},
        {Bytes("fooba"), "Zm9vYmE="},
        {Bytes("foobar"), "Zm9vYmFy"},
        // The two characters beyond letters and digits, and bytes that are not text.
        {{0xFB, 0xFF, 0xBF}, "+/+/"},
        {{0x00}, "AA=="},
        {{0xFF, 0xFF}, "//8="},
        {{0x00, 0x10, 0x83, 0x10, 0x51, 0x87}, "ABCDEFGH"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Base64::Encode(c.bytes), c.text);
        Result<DecodedBytes> decoded = Base64::Decode(c.text);
        ASSERT_TRUE(decoded.Ok()) << decoded.ErrorMessage();
        EXPECT_TRUE(std::ranges::equal(*decoded, c.bytes));
    }
}

TEST(Base64Test, RoundTripsRandomBytesOfManyLengths)
{
    // A fixed seed repeats the same bytes on each run, so a failing length can be reproduced.
    std::mt19937 random(20240305);
    std::vector<size_t> lengths;
    for (size_t length = 0; length <= 70; ++length) {
        lengths.push_back(length);
    }
    // 1048576 leaves remainder 1 when divided by 3, so these lengths end in two, one and no
    // padding characters on large input.
    for (size_t length : {size_t{1} << 20, (size_t{1} << 20) + 1, (size_t{1} << 20) + 2}) {
        lengths.push_back(length);
    }
    for (size_t length : lengths) {
        SCOPED_TRACE(length);
        std::vector<uint8_t> bytes(length);
        for (uint8_t& byte : bytes) {
            byte = static_cast<uint8_t>(random());
        }
        const std::string text = Base64::Encode(bytes);
        // Each started group of three bytes becomes four characters: 4 bytes give (4 + 2) / 3 * 4
        // = 8, and 0 bytes give 0. The division has to round down before the multiplication.
        ASSERT_EQ(text.size(), (length + 2) / 3 * 4);
        Result<DecodedBytes> decoded = Base64::Decode(text);
        ASSERT_TRUE(decoded.Ok()) << decoded.ErrorMessage();
        ASSERT_TRUE(std::ranges::equal(*decoded, bytes));
    }
}

TEST(Base64Test, RefusesMalformedTextNamingTheProblem)
{
    // Some rows break several rules at once and so fix which problem is reported. The length comes
    // first: a trailing line break is reported as length 5. An invalid character comes before
    // misplaced padding, as in Z!=a.
    const struct {
        const char* name;
        // A std::string carries its own length, so the row with a zero byte keeps all four
        // characters; a plain pointer would end at the zero.
        std::string text;
        const char* message;
    } cases[] = {
        {"one character short", "Zm8", "length 3 is not a multiple of 4"},
        {"padding left out", "Zg", "length 2 is not a multiple of 4"},
        {"a trailing line break", "Zm9v\n", "length 5 is not a multiple of 4"},
        {"a line break between groups", "Zm9v\r\nYg==", "length 10 is not a multiple of 4"},
        {"a space inside", "Zm 9", "invalid character byte 0x20 at offset 2"},
        {"a leading space", " Zm8", "invalid character byte 0x20 at offset 0"},
        {"a trailing space", "Zm8 ", "invalid character byte 0x20 at offset 3"},
        // Whole groups of white space at either end, which the decoder would trim.
        {"a leading group of spaces", "    Zm9v", "invalid character byte 0x20 at offset 0"},
        {"a trailing group of line breaks", "Zm9v\n\n\n\n",
            "invalid character byte 0x0A at offset 4"},
        {"padding after an invalid character", "Z!=a", "invalid character '!' at offset 1"},
        {"a tab", "Zm9v\tm8=", "invalid character byte 0x09 at offset 4"},
        {"a zero byte", std::string("Zm\0v", 4), "invalid character byte 0x00 at offset 2"},
        {"URL-safe minus", "Zm-v", "invalid character '-' at offset 2"},
        {"URL-safe underscore", "_m9v", "invalid character '_' at offset 0"},
        {"non-ASCII", "Zm\xC3\xA9", "invalid character byte 0xC3 at offset 2"},
        {"three padding characters",
            "Z===", "3 padding characters at the end, at most 2 are allowed"},
        {"only padding", "====", "4 padding characters at the end, at most 2 are allowed"},
        {"padding inside the last group", "Zg=a", "padding '=' at offset 2 before the end"},
        {"padding between characters", "Z=g=", "padding '=' at offset 1 before the end"},
        {"two padded groups joined", "Zg==Zg==", "padding '=' at offset 2 before the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Result<DecodedBytes> decoded = Base64::Decode(c.text);
        ASSERT_FALSE(decoded.Ok());
        // The whole message is compared, so rewording an error in the decoder also means changing
        // this table.
        EXPECT_EQ(decoded.ErrorMessage(), std::string("Base64: ") + c.message);
    }
}
