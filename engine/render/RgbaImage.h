#pragma once
// Pixels in memory: four bytes each (red, green, blue, alpha), straight alpha, rows from
// the top. What decoders and rasterizers produce and the renderer turns into textures;
// it is not a texture itself and knows nothing of the renderer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vistrel {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 4 bytes

    RgbaImage() = default;
    // A transparent image of the given size.
    RgbaImage(int width_, int height_)
        : width(width_)
        , height(height_)
        , pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0)
    {
    }

    bool Empty() const { return width <= 0 || height <= 0; }
    int Pitch() const { return width * 4; }
    uint8_t* At(int x, int y) { return pixels.data() + Offset(x, y); }
    const uint8_t* At(int x, int y) const { return pixels.data() + Offset(x, y); }
    std::array<uint8_t, 4> Pixel(int x, int y) const
    {
        const uint8_t* p = At(x, y);
        return {p[0], p[1], p[2], p[3]};
    }

private:
    size_t Offset(int x, int y) const
    {
        return (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    }
};

} // namespace vistrel
