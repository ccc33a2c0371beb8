#pragma once
// A colour with red, green, blue and alpha from 0 to 1 (straight alpha).

#include <cstdint>

namespace vistrel {

struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1)
        : r(r_)
        , g(g_)
        , b(b_)
        , a(a_)
    {
    }
    // 0xRRGGBB or 0xRRGGBBAA written as hex digits, for the palette.
    static constexpr Color FromHex(uint32_t rgb, float alpha = 1)
    {
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
            alpha};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color ClearWhite() { return {1, 1, 1, 0}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color Lerp(const Color& x, const Color& y, float t)
    {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
    }
};

} // namespace vistrel
