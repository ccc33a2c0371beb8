#include "engine/codec/Png.h"

#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace vistrel {

namespace {

constexpr uint8_t Signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
// The end chunk never carries data, so its bytes, checksum included, are always these.
constexpr uint8_t EndChunk[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
// libspng refuses image limits above the largest dimension a PNG can declare.
constexpr uint32_t LargestDimension = 0x7fffffff;

struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

Error DecodeError(const std::string& what)
{
    return Error{"PNG decode: " + what};
}

Error DecodeError(int code)
{
    switch (code) {
    case SPNG_IO_EOF:
    case SPNG_IO_ERROR:
        return DecodeError("the file is truncated");
    case SPNG_ECHUNK_LIMITS:
        return DecodeError("metadata chunks exceed the size limit");
    default:
        return DecodeError(std::string("corrupt file (") + spng_strerror(code) + ")");
    }
}

uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8
        | uint32_t{bytes[3]};
}

// The dimensions as the header states them, for the message about a picture that is
// too large (libspng refuses it before handing out the header).
std::string DeclaredSize(std::span<const uint8_t> png)
{
    if (png.size() < 24) {
        return "the picture";
    }
    return "the picture (" + std::to_string(ReadBigEndian32(png.data() + 16)) + "x"
        + std::to_string(ReadBigEndian32(png.data() + 20)) + ")";
}

bool AllOpaque(const std::vector<uint8_t>& rgba)
{
    unsigned char alpha = 255;
    for (size_t i = 3; i < rgba.size(); i += 4) {
        alpha &= rgba[i];
    }
    return alpha == 255;
}

// A decoder over `png` within these limits, or why the bytes are not a PNG at all.
Result<Context> OpenDecoder(
    std::span<const uint8_t> png, uint32_t maxWidth, uint32_t maxHeight, size_t maxMetadataBytes)
{
    if (png.size() < sizeof(Signature) || std::memcmp(png.data(), Signature, sizeof(Signature))) {
        return DecodeError("not a PNG file (the signature is missing)");
    }
    Context context(spng_ctx_new(0));
    if (!context) {
        return DecodeError("out of memory");
    }
    spng_set_image_limits(context.get(), maxWidth, maxHeight);
    spng_set_chunk_limits(context.get(), maxMetadataBytes, maxMetadataBytes);
    if (int code = spng_set_png_buffer(context.get(), png.data(), png.size())) {
        return DecodeError(code);
    }
    return context;
}

} // namespace

Result<PngHeader> Png::ReadHeader(std::span<const uint8_t> png)
{
    // Any size a header can state is reported; judging it is the caller's business.
    Result<Context> context
        = OpenDecoder(png, LargestDimension, LargestDimension, PngLimits{}.maxMetadataBytes);
    if (!context) {
        return Error{context.ErrorMessage()};
    }
    spng_ihdr header{};
    if (int code = spng_get_ihdr(context->get(), &header)) {
        return DecodeError(code);
    }
    return PngHeader{header.width, header.height};
}

Result<RgbaImage> Png::Decode(std::span<const uint8_t> png, const PngLimits& limits)
{
    Result<Context> context = OpenDecoder(png, std::min(limits.maxWidth, LargestDimension),
        std::min(limits.maxHeight, LargestDimension), limits.maxMetadataBytes);
    if (!context) {
        return Error{context.ErrorMessage()};
    }
    spng_ctx* ctx = context->get();

    spng_ihdr header{};
    if (int code = spng_get_ihdr(ctx, &header)) {
        if (code == SPNG_EUSER_WIDTH || code == SPNG_EUSER_HEIGHT) {
            return DecodeError(DeclaredSize(png) + " is larger than the limit of "
                + std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight));
        }
        return DecodeError(code);
    }
    size_t size = 0;
    if (int code = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size)) {
        return DecodeError(code);
    }
    if (size > limits.maxDecodedBytes) {
        return DecodeError(DeclaredSize(png) + " needs " + std::to_string(size)
            + " bytes decoded, more than the limit of " + std::to_string(limits.maxDecodedBytes));
    }

    RgbaImage image;
    image.width = static_cast<int>(header.width);
    image.height = static_cast<int>(header.height);
    image.rgba.resize(size);
    if (int code
        = spng_decode_image(ctx, image.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS)) {
        return DecodeError(code);
    }
    // The decoder stops after the pixel data; asking for a chunk that may follow it makes
    // libspng read on to the end chunk, so a file cut short after its pixels is refused
    // instead of passing as whole. libspng does not read the end chunk's checksum, so
    // that the last bytes are there is checked here.
    spng_time time{};
    int code = spng_get_time(ctx, &time);
    if (code != SPNG_OK && code != SPNG_ECHUNKAVAIL) {
        return DecodeError(code);
    }
    if (std::find_end(png.begin(), png.end(), std::begin(EndChunk), std::end(EndChunk))
        == png.end()) {
        return DecodeError("the file is truncated (its end chunk is incomplete)");
    }
    return image;
}

Result<std::vector<uint8_t>> Png::Encode(const RgbaImage& image)
{
    if (image.width <= 0 || image.height <= 0) {
        return Error{"PNG encode: the picture has no pixels (" + std::to_string(image.width) + "x"
            + std::to_string(image.height) + ")"};
    }
    const auto width = static_cast<uint64_t>(image.width);
    const auto height = static_cast<uint64_t>(image.height);
    if (image.rgba.size() != width * height * 4) {
        return Error{"PNG encode: " + std::to_string(image.rgba.size())
            + " bytes of pixels do not match " + std::to_string(width) + "x"
            + std::to_string(height) + " RGBA"};
    }

    Context context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context) {
        return Error{"PNG encode: out of memory"};
    }
    spng_ctx* ctx = context.get();
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);

    // Opaque pictures (most level pictures) lose nothing without the alpha channel and
    // come out a quarter smaller before compression.
    const bool opaque = AllOpaque(image.rgba);
    std::vector<uint8_t> rgb;
    if (opaque) {
        rgb.resize(width * height * 3);
        for (size_t pixel = 0, count = width * height; pixel < count; ++pixel) {
            std::memcpy(&rgb[pixel * 3], &image.rgba[pixel * 4], 3);
        }
    }
    spng_ihdr header{};
    header.width = static_cast<uint32_t>(width);
    header.height = static_cast<uint32_t>(height);
    header.bit_depth = 8;
    header.color_type = opaque ? SPNG_COLOR_TYPE_TRUECOLOR : SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    if (int code = spng_set_ihdr(ctx, &header)) {
        return Error{std::string("PNG encode: ") + spng_strerror(code)};
    }
    const std::vector<uint8_t>& pixels = opaque ? rgb : image.rgba;
    if (int code = spng_encode_image(
            ctx, pixels.data(), pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE)) {
        return Error{std::string("PNG encode: ") + spng_strerror(code)};
    }
    size_t length = 0;
    int code = 0;
    void* buffer = spng_get_png_buffer(ctx, &length, &code);
    if (!buffer) {
        return Error{std::string("PNG encode: ") + spng_strerror(code)};
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    std::vector<uint8_t> file(bytes, bytes + length);
    std::free(buffer);
    return file;
}

} // namespace vistrel
