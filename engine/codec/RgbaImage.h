#pragma once
// Decoded pixels: 8-bit red, green, blue, alpha per pixel, straight (not premultiplied)
// alpha, rows from top to bottom with no padding. What the PNG codec reads and writes;
// not a texture and not a scene component.

#include <cstdint>
#include <vector>

namespace vistrel {

struct RgbaImage {
    int width = 0;
    int height = 0;
    // width * height * 4 bytes.
    std::vector<uint8_t> rgba;

    friend bool operator==(const RgbaImage&, const RgbaImage&) = default;
};

} // namespace vistrel
