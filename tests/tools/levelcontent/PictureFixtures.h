#pragma once
// Small opaque pictures for the level tools' tests: a picture of one colour, and a
// rectangle of it painted over.

#include "engine/codec/RgbaImage.h"
#include "tools/levelcontent/PixelRect.h"

#include <cstdint>
#include <vector>

namespace vistrel::content::fixtures {

inline RgbaImage Filled(int width, int height, uint8_t red, uint8_t green, uint8_t blue)
{
    RgbaImage image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = red;
        image.rgba[i + 1] = green;
        image.rgba[i + 2] = blue;
        image.rgba[i + 3] = 255;
    }
    return image;
}

inline void Paint(RgbaImage& image, const PixelRect& area, uint8_t red, uint8_t green, uint8_t blue)
{
    for (int y = area.y; y < area.Bottom(); ++y) {
        for (int x = area.x; x < area.Right(); ++x) {
            uint8_t* pixel = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            pixel[0] = red;
            pixel[1] = green;
            pixel[2] = blue;
            pixel[3] = 255;
        }
    }
}

} // namespace vistrel::content::fixtures
