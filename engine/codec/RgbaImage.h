#pragma once
// Decoded pixels: 8-bit red, green, blue, alpha per pixel, straight (not premultiplied)
// alpha, rows from top to bottom with no padding. What the PNG codec reads and writes and
// what rasterizers fill for the renderer to turn into textures; not a texture itself and
// not a scene component.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vistrel {

struct RgbaImage {
    int width = 0;
    int height = 0;
    // width * height * 4 bytes.
    std::vector<uint8_t> rgba;

    RgbaImage() = default;
    // A fully transparent picture of the given size.
    RgbaImage(int width_, int height_)
        : width(width_)
        , height(height_)
        , rgba(ByteCount(width_, height_), 0)
    {
    }
    RgbaImage(int width_, int height_, std::vector<uint8_t> rgba_)
        : width(width_)
        , height(height_)
        , rgba(std::move(rgba_))
    {
    }

    bool Empty() const { return width <= 0 || height <= 0; }
    // The pixel buffer holds exactly width * height * 4 bytes.
    bool Consistent() const { return !Empty() && rgba.size() == ByteCount(width, height); }
    int Pitch() const { return width * 4; }
    uint8_t* At(int x, int y) { return rgba.data() + Offset(x, y); }
    const uint8_t* At(int x, int y) const { return rgba.data() + Offset(x, y); }
    std::array<uint8_t, 4> Pixel(int x, int y) const
    {
        const uint8_t* p = At(x, y);
        return {p[0], p[1], p[2], p[3]};
    }

    friend bool operator==(const RgbaImage&, const RgbaImage&) = default;

private:
    static size_t ByteCount(int width, int height)
    {
        if (width <= 0 || height <= 0)
            return 0;
        return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    }
    size_t Offset(int x, int y) const
    {
        return (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    }
};

} // namespace vistrel
