/*
 * Converts sRGB pixels to CIELAB and measures how far apart two such colours are. Of undoes the
 * sRGB curve through a table, mixes the result into XYZ relative to white, and applies the Lab
 * curve; Distance is the straight-line distance between two results.
 */
#include "tools/levelcontent/Cielab.h"

#include <array>
#include <cmath>

namespace vistrel::content {

namespace {

// sRGB component to linear light, one table for all 256 levels.
const std::array<double, 256>& Linear()
{
    // Built once, on first use; C++ makes that initialisation thread-safe.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> values{};
        for (size_t i = 0; i < values.size(); ++i) {
            const double c = static_cast<double>(i) / 255.0;
            // Near black the curve is a straight line: level 10 (0.039) takes it, level 11 (0.043)
            // takes the power.
            values[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return values;
    }();
    return table;
}

double LabCurve(double t)
{
    constexpr double epsilon = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    // Both branches give 6/29 at epsilon, so the curve has no step.
    return t > epsilon ? std::cbrt(t) : (kappa * t + 16.0) / 116.0;
}

} // namespace

Lab Cielab::Of(const uint8_t* pixel)
{
    // Three bytes are read; alpha plays no part.
    const std::array<double, 256>& linear = Linear();
    const double r = linear[pixel[0]], g = linear[pixel[1]], b = linear[pixel[2]];
    // sRGB to XYZ, relative to the D65 white.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    // These weights sum to 1, so white already has y = 1 and needs no division.
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const double fx = LabCurve(x), fy = LabCurve(y), fz = LabCurve(z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double Cielab::Distance(const Lab& first, const Lab& second)
{
    const double l = first.l - second.l, a = first.a - second.a, b = first.b - second.b;
    return std::sqrt(l * l + a * a + b * b);
}

} // namespace vistrel::content
