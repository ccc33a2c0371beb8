/*
 * Converts pictures between RgbaImage and cairo's ARGB32 surfaces, pixel by pixel. FromImage
 * multiplies each colour by its alpha on the way in, and ToImage divides it out again. Both reach
 * straight into the surface's memory, so they have to tell cairo around that access. The round
 * trip is exact for opaque pixels, but can lose a little colour in translucent ones and loses all
 * of it where alpha is zero.
 */
#include "tools/levelcontent/CairoImage.h"

#include <cstdint>
#include <cstring>

namespace vistrel::content {

Surface CairoImage::NewSurface(int width, int height)
{
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

Surface CairoImage::FromImage(const RgbaImage& image)
{
    Surface surface = NewSurface(image.width, image.height);
    // Cairo requires a flush before its pixels are touched directly, and the mark_dirty call after
    // the writes so that it drops anything cached.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < image.height; ++y) {
        // Rows are found by stride, in bytes, because cairo may pad a row beyond width * 4.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* pixel = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            const uint32_t alpha = pixel[3];
            // Adding 127 rounds to the nearest value: channel 200 at alpha 128 gives 25727 / 255 =
            // 100.
            const auto premultiply
                = [alpha](uint8_t channel) { return (channel * alpha + 127) / 255; };
            // Packing by shifts into a 32-bit word matches cairo's native-endian layout on any
            // byte order.
            row[x] = alpha << 24 | premultiply(pixel[0]) << 16 | premultiply(pixel[1]) << 8
                | premultiply(pixel[2]);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

RgbaImage CairoImage::ToImage(cairo_surface_t* surface)
{
    // Pending drawing must land in memory before it is read. The surface stays the caller's.
    cairo_surface_flush(surface);
    RgbaImage image;
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        uint8_t* out = &image.rgba[static_cast<size_t>(y) * image.width * 4];
        for (int x = 0; x < image.width; ++x, out += 4) {
            const uint32_t pixel = row[x];
            const uint32_t alpha = pixel >> 24;
            const auto straight = [alpha](uint32_t channel) {
                // Alpha 0 is handled apart to avoid dividing by zero. Half of alpha is added for
                // rounding: 100 at alpha 128 gives 25564 / 128 = 199, where 200 went in.
                return static_cast<uint8_t>(alpha == 255
                        ? channel
                        : (alpha == 0 ? 0 : (channel * 255 + alpha / 2) / alpha));
            };
            out[0] = straight(pixel >> 16 & 0xff);
            out[1] = straight(pixel >> 8 & 0xff);
            out[2] = straight(pixel & 0xff);
            out[3] = static_cast<uint8_t>(alpha);
        }
    }
    return image;
}

} // namespace vistrel::content
