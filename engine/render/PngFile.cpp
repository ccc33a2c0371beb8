#include "engine/render/PngFile.h"

#include <spng.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace vistrel {

namespace {

// Larger pictures than this are refused rather than decoded into gigabytes.
constexpr uint32_t MaximumSide = 16384;

struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

Error SpngError(const std::string& path, const char* what, int code)
{
    return Error{path + ": " + what + ": " + spng_strerror(code)};
}

} // namespace

Result<RgbaImage> ReadPngFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Error{path + ": cannot open the file"};
    std::vector<char> bytes(
        (std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

    Context context(spng_ctx_new(0));
    if (!context)
        return Error{path + ": out of memory"};
    spng_set_image_limits(context.get(), MaximumSide, MaximumSide);
    spng_set_chunk_limits(context.get(), 64 << 20, 64 << 20);
    if (int code = spng_set_png_buffer(context.get(), bytes.data(), bytes.size()))
        return SpngError(path, "not a PNG file", code);
    spng_ihdr header{};
    if (int code = spng_get_ihdr(context.get(), &header))
        return SpngError(path, "bad PNG header", code);
    size_t size = 0;
    if (int code = spng_decoded_image_size(context.get(), SPNG_FMT_RGBA8, &size))
        return SpngError(path, "bad PNG header", code);

    RgbaImage image(static_cast<int>(header.width), static_cast<int>(header.height));
    if (size != image.pixels.size())
        return Error{path + ": unexpected decoded size"};
    if (int code = spng_decode_image(
            context.get(), image.pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
        return SpngError(path, "cannot decode the PNG", code);
    return image;
}

Result<void> WritePngFile(const std::string& path, const RgbaImage& image)
{
    if (image.Empty() || image.pixels.size() != static_cast<size_t>(image.Pitch()) * image.height)
        return Error{path + ": no picture to write"};
    Context context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context)
        return Error{path + ": out of memory"};
    spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header{};
    header.width = static_cast<uint32_t>(image.width);
    header.height = static_cast<uint32_t>(image.height);
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    if (int code = spng_set_ihdr(context.get(), &header))
        return SpngError(path, "cannot describe the PNG", code);
    if (int code = spng_encode_image(context.get(), image.pixels.data(), image.pixels.size(),
            SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE))
        return SpngError(path, "cannot encode the PNG", code);

    size_t length = 0;
    int code = 0;
    std::unique_ptr<void, decltype(&std::free)> buffer(
        spng_get_png_buffer(context.get(), &length, &code), &std::free);
    if (!buffer)
        return SpngError(path, "cannot encode the PNG", code);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(buffer.get()), static_cast<std::streamsize>(length));
    file.close();
    if (!file)
        return Error{path + ": cannot write the file"};
    return {};
}

} // namespace vistrel
