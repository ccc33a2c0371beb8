/*
 * Exercises the PNG codec from both sides: files built by libspng go into the decoder, and the
 * codec's own output is decoded again and compared pixel for pixel. Helpers turn a plain
 * description of a picture into file bytes, make synthetic RGBA images, and locate fields or
 * chunks so that a test can check or damage them. Most tests walk a table of named cases, with the
 * name put in the failure trace. The refusal tests match fragments of the error text, so rewording
 * a message in the codec breaks them.
 */
#include "engine/codec/Png.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace vistrel;

namespace {

// A PNG in any colour type and bit depth, made by libspng's encoder from samples in the
// file's own layout, to feed the decoder what other programs write.
struct SourcePng {
    // The case name goes into the failure trace and has no effect on the encoded file.
    const char* name;
    uint32_t width;
    uint32_t height;
    uint8_t bitDepth;
    uint8_t colourType;
    // Rows are packed as PNG stores them: below 8 bits several pixels share a byte, and a new row
    // starts on a new byte.
    std::vector<uint8_t> samples;
    // One {red, green, blue} triple per entry; an empty list writes no palette chunk. Indexed
    // pictures need one.
    std::vector<std::vector<uint8_t>> palette = {};
    // What the values mean depends on the colour type: alphas by palette index, one grey level, or
    // one red, green and blue triple. Empty means no transparency chunk.
    std::vector<uint16_t> transparency = {};
    std::vector<uint8_t> expectedRgba = {};
    // Zero stores the rows in plain order and 1 selects Adam7. The samples are given in plain row
    // order either way.
    uint8_t interlace = 0;
};

// Sets the header first, then the optional palette, transparency and text, and encodes last, since
// chunks must be known before the image is written. Failures are reported with EXPECT because
// ASSERT returns without a value, which a function returning a vector does not allow.
std::vector<uint8_t> EncodeWithSpng(const SourcePng& source, const std::string& text = {})
{
    // The deleter releases the context on return; the finished file is not part of it and is freed
    // separately below.
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> context(
        spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    spng_ctx* ctx = context.get();
    // Must be set before encoding: it makes libspng collect the file in memory, which is what
    // spng_get_png_buffer later returns.
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header{};
    header.width = source.width;
    header.height = source.height;
    header.bit_depth = source.bitDepth;
    header.color_type = source.colourType;
    header.interlace_method = source.interlace;
    EXPECT_EQ(spng_set_ihdr(ctx, &header), 0);
    if (!source.palette.empty()) {
        spng_plte palette{};
        // PNG allows at most 256 palette entries, and the array in spng_plte has exactly that
        // room.
        palette.n_entries = static_cast<uint32_t>(source.palette.size());
        for (size_t i = 0; i < source.palette.size(); ++i) {
            palette.entries[i]
                = {source.palette[i][0], source.palette[i][1], source.palette[i][2], 0};
        }
        EXPECT_EQ(spng_set_plte(ctx, &palette), 0);
    }
    if (!source.transparency.empty()) {
        spng_trns transparency{};
        const auto& values = source.transparency;
        // An indexed picture has one alpha per palette entry, counted from the first. A list
        // shorter than the palette leaves the rest opaque: {255, 128} with three colours gives
        // alphas 255, 128 and 255.
        if (source.colourType == SPNG_COLOR_TYPE_INDEXED) {
            transparency.n_type3_entries = static_cast<uint32_t>(values.size());
            for (size_t i = 0; i < values.size(); ++i) {
                transparency.type3_alpha[i] = static_cast<uint8_t>(values[i]);
            }
        } else if (source.colourType == SPNG_COLOR_TYPE_GRAYSCALE) {
            transparency.gray = values[0];
        } else {
            // A truecolour key needs all three values, because a pixel becomes transparent only
            // when its red, green and blue all match.
            transparency.red = values[0];
            transparency.green = values[1];
            transparency.blue = values[2];
        }
        EXPECT_EQ(spng_set_trns(ctx, &transparency), 0);
    }
    // A writable copy, as spng_text takes a non-const pointer. It is declared outside the block
    // below so that the characters still exist when the image is encoded.
    std::string textCopy = text;
    if (!text.empty()) {
        spng_text chunk{};
        std::strcpy(chunk.keyword, "Comment");
        chunk.type = SPNG_TEXT;
        chunk.length = textCopy.size();
        chunk.text = textCopy.data();
        EXPECT_EQ(spng_set_text(ctx, &chunk, 1), 0);
    }
    // SPNG_FMT_PNG says that the samples already have the layout named in the header, so nothing
    // is converted. SPNG_ENCODE_FINALIZE also writes the end chunk, without which the file would
    // be incomplete.
    EXPECT_EQ(spng_encode_image(ctx, source.samples.data(), source.samples.size(), SPNG_FMT_PNG,
                  SPNG_ENCODE_FINALIZE),
        0);
    size_t length = 0;
    int error = 0;
    auto* buffer = static_cast<uint8_t*>(spng_get_png_buffer(ctx, &length, &error));
    EXPECT_NE(buffer, nullptr) << spng_strerror(error);
    std::vector<uint8_t> file(buffer, buffer + length);
    // The caller owns the buffer returned by libspng, which comes from malloc, so it is freed here
    // once its bytes are copied.
    std::free(buffer);
    return file;
}

// 16-bit samples in host order, as libspng's encoder takes them.
std::vector<uint8_t> Samples16(std::vector<uint16_t> values)
{
    std::vector<uint8_t> bytes(values.size() * 2);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// Fills a picture whose neighbouring pixels differ, so that swapped channels or shifted rows show
// up in a comparison. Values wrap at 256: in a 300-pixel row the last red is 299 * 7 = 2093,
// stored as 45. Without alpha each pixel gets 255, which lets the encoder leave the channel out.
RgbaImage Gradient(int width, int height, bool withAlpha)
{
    RgbaImage image{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Widened before multiplying, so the offset is computed in size_t rather than int.
            uint8_t* pixel = &image.rgba[(size_t(y) * width + x) * 4];
            pixel[0] = static_cast<uint8_t>(x * 7 + y);
            pixel[1] = static_cast<uint8_t>(y * 5);
            pixel[2] = static_cast<uint8_t>((x ^ y) * 3);
            pixel[3] = withAlpha ? static_cast<uint8_t>(x * 11 + y * 13) : 255;
        }
    }
    return image;
}

// Reads the colour type straight from the header: 8 signature bytes, 4 of length, 4 of type, 4 of
// width, 4 of height and 1 of bit depth put it at offset 25. A shorter file makes at() throw.
uint8_t ColourTypeOf(const std::vector<uint8_t>& png)
{
    return png.at(25);
}

// Gives the offset of the first letter of the chunk type, not of the length field 4 bytes before
// it; the chunk's data begins 4 bytes after the result.
size_t FindChunk(const std::vector<uint8_t>& png, const char* type)
{
    const std::string bytes(png.begin(), png.end());
    return bytes.find(type);
}

} // namespace

// Low bit depths must be stretched to the full range: a 4-bit sample of 8 becomes 8 * 17 = 136,
// and a 1-bit sample becomes 0 or 255. In the 2-bit palette case 0b00011000 holds indices 0, 1, 2
// and two padding bits. A pixel hit by a transparent key keeps its colour and gets alpha 0.
TEST(PngTest, DecodesEveryColourTypeAndBitDepthToRgba8)
{
    // 3 x 2 pictures; 16-bit samples are multiples of 257 so that they scale to 8 bits
    // exactly.
    const std::vector<SourcePng> cases = {
        {"grey 8-bit", 3, 2, 8, SPNG_COLOR_TYPE_GRAYSCALE, {0, 128, 255, 10, 20, 30}, {}, {},
            {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255, 10, 10, 10, 255, 20, 20, 20, 255,
                30, 30, 30, 255}},
        {"grey 1-bit", 3, 2, 1, SPNG_COLOR_TYPE_GRAYSCALE, {0b10100000, 0b01100000}, {}, {},
            {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255,
                255, 255, 255, 255}},
        {"grey 4-bit", 3, 2, 4, SPNG_COLOR_TYPE_GRAYSCALE, {0x0F, 0x80, 0x12, 0x30}, {}, {},
            {0, 0, 0, 255, 255, 255, 255, 255, 136, 136, 136, 255, 17, 17, 17, 255, 34, 34, 34, 255,
                51, 51, 51, 255}},
        {"grey 16-bit", 3, 2, 16, SPNG_COLOR_TYPE_GRAYSCALE,
            Samples16({0, 257 * 128, 65535, 257 * 10, 257 * 20, 257 * 30}), {}, {},
            {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255, 10, 10, 10, 255, 20, 20, 20, 255,
                30, 30, 30, 255}},
        {"grey with a transparent grey level", 3, 2, 8, SPNG_COLOR_TYPE_GRAYSCALE,
            {0, 128, 255, 128, 20, 30}, {}, {128},
            {0, 0, 0, 255, 128, 128, 128, 0, 255, 255, 255, 255, 128, 128, 128, 0, 20, 20, 20, 255,
                30, 30, 30, 255}},
        {"grey and alpha 8-bit", 3, 2, 8, SPNG_COLOR_TYPE_GRAYSCALE_ALPHA,
            {0, 0, 100, 50, 200, 255, 1, 2, 3, 4, 5, 6}, {}, {},
            {0, 0, 0, 0, 100, 100, 100, 50, 200, 200, 200, 255, 1, 1, 1, 2, 3, 3, 3, 4, 5, 5, 5,
                6}},
        {"RGB 8-bit", 3, 2, 8, SPNG_COLOR_TYPE_TRUECOLOR,
            {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, {}, {},
            {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18,
                255}},
        {"RGB with a transparent colour key", 3, 2, 8, SPNG_COLOR_TYPE_TRUECOLOR,
            {1, 2, 3, 4, 5, 6, 7, 8, 9, 4, 5, 6, 4, 5, 7, 16, 17, 18}, {}, {4, 5, 6},
            {1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 255, 4, 5, 6, 0, 4, 5, 7, 255, 16, 17, 18, 255}},
        {"RGB 16-bit", 2, 1, 16, SPNG_COLOR_TYPE_TRUECOLOR,
            Samples16({257 * 1, 257 * 2, 257 * 3, 65535, 0, 257 * 200}), {}, {},
            {1, 2, 3, 255, 255, 0, 200, 255}},
        {"RGBA 16-bit", 2, 1, 16, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA,
            Samples16({257 * 1, 257 * 2, 257 * 3, 257 * 4, 65535, 0, 257 * 200, 0}), {}, {},
            {1, 2, 3, 4, 255, 0, 200, 0}},
        {"palette 8-bit with alpha", 3, 2, 8, SPNG_COLOR_TYPE_INDEXED, {0, 1, 2, 2, 1, 0},
            {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {255, 128},
            {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 0, 0, 255, 255, 0, 255, 0, 128, 255, 0,
                0, 255}},
        {"palette 2-bit", 3, 2, 2, SPNG_COLOR_TYPE_INDEXED, {0b00011000, 0b11100100},
            {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}}, {},
            {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255, 70, 80, 90, 255,
                40, 50, 60, 255}},
        {"RGBA 8-bit interlaced", 3, 2, 8, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA,
            {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
            {}, {},
            {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
            1},
    };
    for (const SourcePng& source : cases) {
        SCOPED_TRACE(source.name);
        Result<RgbaImage> decoded = Png::Decode(EncodeWithSpng(source));
        // ASSERT rather than EXPECT, because the lines below dereference the result.
        ASSERT_TRUE(decoded.Ok()) << decoded.ErrorMessage();
        EXPECT_EQ(decoded->width, int(source.width));
        EXPECT_EQ(decoded->height, int(source.height));
        EXPECT_EQ(decoded->rgba, source.expectedRgba);
    }
}

// Covers the round trip and the encoder's choice of format: a picture with alpha 255 throughout
// must be written as RGB, the others as RGBA. The decoder then has to put the missing 255 back for
// the pixels to match.
TEST(PngTest, EncodedPicturesDecodeToTheSamePixels)
{
    struct Case {
        const char* name;
        RgbaImage image;
        // Colour type expected in the written file, read from its bytes and not through the
        // decoder.
        uint8_t colourType;
    };
    const std::vector<Case> cases = {
        {"translucent", Gradient(37, 23, true), SPNG_COLOR_TYPE_TRUECOLOR_ALPHA},
        {"opaque, written without alpha", Gradient(64, 48, false), SPNG_COLOR_TYPE_TRUECOLOR},
        {"a single pixel", RgbaImage{1, 1, {9, 8, 7, 6}}, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA},
        {"one row", Gradient(300, 1, true), SPNG_COLOR_TYPE_TRUECOLOR_ALPHA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<std::vector<uint8_t>> png = Png::Encode(c.image);
        ASSERT_TRUE(png.Ok()) << png.ErrorMessage();
        EXPECT_EQ(ColourTypeOf(*png), c.colourType);
        Result<RgbaImage> decoded = Png::Decode(*png);
        ASSERT_TRUE(decoded.Ok()) << decoded.ErrorMessage();
        EXPECT_EQ(*decoded, c.image);
    }
}

// Dimensions must be positive and the buffer must hold exactly width * height * 4 bytes. For 2x2
// that is 16, so 15 and 17 test both sides.
TEST(PngTest, RefusesPicturesItCannotEncode)
{
    const struct {
        const char* name;
        RgbaImage image;
        // A fragment looked for anywhere in the message, not the whole text.
        const char* message;
    } cases[] = {
        {"no width", RgbaImage{0, 4, {}}, "no pixels (0x4)"},
        {"negative height", RgbaImage{4, -1, {}}, "no pixels (4x-1)"},
        {"too few bytes", RgbaImage{2, 2, std::vector<uint8_t>(15)},
            "15 bytes of pixels do not match 2x2"},
        {"too many bytes", RgbaImage{2, 2, std::vector<uint8_t>(17)}, "17 bytes of pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Result<std::vector<uint8_t>> png = Png::Encode(c.image);
        ASSERT_FALSE(png.Ok());
        EXPECT_NE(png.ErrorMessage().find(c.message), std::string::npos) << png.ErrorMessage();
    }
}

// Each case must fail with its own reason. A cut file is reported as truncated and a changed one
// as corrupt, so the table keeps these two kinds of damage apart.
TEST(PngTest, RefusesBadFilesWithAClearMessage)
{
    const std::vector<uint8_t> valid = *Png::Encode(Gradient(16, 16, true));
    // FindChunk points at the type name; skipping its 4 letters gives the first byte of compressed
    // data.
    const size_t pixelData = FindChunk(valid, "IDAT") + 4;
    // The cases below cut at pixelData + 8 and change the byte at pixelData + 6, so both offsets
    // must lie inside the file.
    ASSERT_LT(pixelData + 8, valid.size());
    // Keeps the first bytes of the valid file; size must not exceed its length. Cutting 12 bytes
    // from the end removes exactly the end chunk, which is 4 bytes of length, 4 of type and 4 of
    // checksum.
    auto cut
        = [&](size_t size) { return std::vector<uint8_t>(valid.begin(), valid.begin() + size); };
    // Changes one bit on a copy, so the valid file stays usable for other cases. Offset 29 is the
    // first checksum byte after the 13 header bytes, and at offset 25 colour type 6 becomes 70,
    // which PNG does not define.
    auto flipped = [&](size_t offset) {
        std::vector<uint8_t> bytes = valid;
        bytes[offset] ^= 0x40;
        return bytes;
    };
    const std::string gif = "GIF89a\x10\x00\x10\x00";
    // One pixel past the default limit of 8192 in a single direction. The other side is 1, which
    // keeps the picture at 8193 bytes.
    SourcePng wide{"", 8193, 1, 8, SPNG_COLOR_TYPE_GRAYSCALE, std::vector<uint8_t>(8193)};
    SourcePng tall{"", 1, 8193, 8, SPNG_COLOR_TYPE_GRAYSCALE, std::vector<uint8_t>(8193)};
    // Small enough to pass the size limits, so that its 4000-character comment is what gets
    // refused.
    SourcePng small{"", 4, 4, 8, SPNG_COLOR_TYPE_GRAYSCALE, std::vector<uint8_t>(16)};

    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        // Fields not named in a case keep their defaults: .maxWidth = 15 alone gives the limit of
        // 15x8192 quoted in the expected message.
        PngLimits limits;
        const char* message;
    } cases[] = {
        {"no bytes", {}, {}, "not a PNG file"},
        {"another format", std::vector<uint8_t>(gif.begin(), gif.end()), {}, "not a PNG file"},
        {"the signature alone", cut(8), {}, "truncated"},
        {"cut inside the header", cut(20), {}, "truncated"},
        {"cut inside the pixel data", cut(pixelData + 8), {}, "truncated"},
        {"the end chunk missing", cut(valid.size() - 12), {}, "truncated"},
        {"the last byte missing", cut(valid.size() - 1), {}, "truncated"},
        {"a damaged header checksum", flipped(29), {}, "corrupt file"},
        {"an impossible colour type", flipped(25), {}, "corrupt file"},
        {"damaged pixel data", flipped(pixelData + 6), {}, "corrupt file"},
        {"wider than the default limit", EncodeWithSpng(wide), {},
            "(8193x1) is larger than the limit of 8192x8192"},
        {"taller than the default limit", EncodeWithSpng(tall), {},
            "(1x8193) is larger than the limit"},
        {"wider than the caller's limit", valid, {.maxWidth = 15},
            "(16x16) is larger than the limit of 15x8192"},
        {"more decoded bytes than allowed", valid, {.maxDecodedBytes = 1023},
            "needs 1024 bytes decoded, more than the limit of 1023"},
        {"more metadata than allowed", EncodeWithSpng(small, std::string(4000, 'x')),
            {.maxMetadataBytes = 1000}, "metadata chunks exceed the size limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Result<RgbaImage> decoded = Png::Decode(c.bytes, c.limits);
        ASSERT_FALSE(decoded.Ok());
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(decoded.ErrorMessage().rfind("PNG decode: ", 0), 0u) << decoded.ErrorMessage();
        EXPECT_NE(decoded.ErrorMessage().find(c.message), std::string::npos)
            << decoded.ErrorMessage();
    }
}

// Limits are inclusive. A 16 x 8 picture needs 16 * 8 * 4 = 512 bytes, and all three limits are
// set to exactly what it uses.
TEST(PngTest, ExactLimitsStillDecode)
{
    const std::vector<uint8_t> valid = *Png::Encode(Gradient(16, 8, true));
    Result<RgbaImage> decoded
        = Png::Decode(valid, {.maxWidth = 16, .maxHeight = 8, .maxDecodedBytes = 16 * 8 * 4});
    ASSERT_TRUE(decoded.Ok()) << decoded.ErrorMessage();
    EXPECT_EQ(decoded->rgba.size(), 16u * 8 * 4);
}

// Reading the size must not depend on decoding limits or on data after the header, so that a
// caller can learn the size of a picture that Decode would refuse.
TEST(PngTest, TheHeaderAloneGivesTheSizeOfAnyPicture)
{
    const std::vector<uint8_t> valid = *Png::Encode(Gradient(16, 8, true));
    Result<PngHeader> header = Png::ReadHeader(valid);
    ASSERT_TRUE(header.Ok()) << header.ErrorMessage();
    EXPECT_EQ(header->width, 16u);
    EXPECT_EQ(header->height, 8u);

    // Past every decoding limit, and cut right after its header: still told, not refused.
    SourcePng wide{"", 20000, 1, 8, SPNG_COLOR_TYPE_GRAYSCALE, std::vector<uint8_t>(20000)};
    std::vector<uint8_t> huge = EncodeWithSpng(wide);
    // 33 bytes are the 8 of the signature and the 25 of the header chunk: length 4, type 4, data
    // 13 and checksum 4.
    huge.resize(33);
    header = Png::ReadHeader(huge);
    ASSERT_TRUE(header.Ok()) << header.ErrorMessage();
    EXPECT_EQ(header->width, 20000u);

    // (A damaged checksum is left to the decoder, which refuses it.)
    std::vector<uint8_t> notPng = valid;
    // Byte 1 is the letter P of the PNG signature.
    notPng[1] = 'Q';
    // Nothing at all, a cut in the middle of the header, and a full-length file with a wrong
    // signature.
    for (const std::vector<uint8_t>& bad :
        {std::vector<uint8_t>{}, std::vector<uint8_t>(valid.begin(), valid.begin() + 20), notPng}) {
        Result<PngHeader> refused = Png::ReadHeader(bad);
        EXPECT_FALSE(refused.Ok());
        EXPECT_EQ(refused.ErrorMessage().rfind("PNG decode: ", 0), 0u) << refused.ErrorMessage();
    }
}
