#pragma once
// A colour as the level painter uses it (0 ... 1 per channel, straight alpha), with the
// few derivations the art style needs: lighter and darker shades for gradients and
// outlines, mixing, and a distance to tell a recolour from a near-miss.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vistrel::levelgen {

struct Colour {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    static constexpr Colour Hex(uint32_t rgb, double alpha = 1)
    {
        return {
            ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
    }
    Colour Mixed(const Colour& other, double t) const
    {
        return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t,
            a + (other.a - a) * t};
    }
    Colour Lighter(double t) const { return Mixed({1, 1, 1, a}, t); }
    // Darker shades lean slightly towards blue-violet, as painted shadows do.
    Colour Darker(double t) const { return Mixed({0.08, 0.06, 0.16, a}, t); }
    Colour WithAlpha(double alpha) const { return {r, g, b, alpha}; }
    // Euclidean distance in 0 ... 255 RGB units.
    double DistanceTo(const Colour& other) const
    {
        const double dr = (r - other.r) * 255, dg = (g - other.g) * 255, db = (b - other.b) * 255;
        return std::sqrt(dr * dr + dg * dg + db * db);
    }
    friend bool operator==(const Colour&, const Colour&) = default;
};

} // namespace vistrel::levelgen
