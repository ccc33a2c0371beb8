/*
 * Copies a cairo surface into a new image pixel by pixel, dividing each colour channel by alpha on
 * the way. The surface stays the caller's.
 */
#include "engine/render/CairoPixels.h"

#include <cairo.h>

#include <cstring>

namespace vistrel {

RgbaImage RgbaFromCairo(cairo_surface_t* surface)
{
    // Flushing completes pending drawing before the memory is read directly.
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    RgbaImage image(width, height);
    if (!data)
        return image;
    for (int y = 0; y < height; ++y) {
        // Rows may be padded, so the step is the stride, not width * 4.
        const unsigned char* row = data + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int x = 0; x < width; ++x) {
            uint32_t word;
            // Reading a whole native word lets the shifts below work on either byte order.
            std::memcpy(&word, row + x * 4, 4);
            uint32_t alpha = word >> 24;
            uint8_t* out = image.At(x, y);
            out[3] = static_cast<uint8_t>(alpha);
            // A fully transparent pixel has no colour to recover, and dividing by its alpha would
            // fail.
            if (alpha == 0) {
                out[0] = out[1] = out[2] = 0;
                continue;
            }
            // Rounded division undoes cairo's premultiplication as closely as 8 bits allow.
            auto straight = [alpha](uint32_t channel) {
                // Half of alpha is added to round to nearest: channel 64 at alpha 128 gives (16320
                // + 64) / 128 = 128. A channel larger than its alpha would pass 255, hence the
                // clamp.
                uint32_t value = (channel * 255 + alpha / 2) / alpha;
                return static_cast<uint8_t>(value > 255 ? 255 : value);
            };
            out[0] = straight((word >> 16) & 0xFF);
            out[1] = straight((word >> 8) & 0xFF);
            out[2] = straight(word & 0xFF);
        }
    }
    return image;
}

} // namespace vistrel
