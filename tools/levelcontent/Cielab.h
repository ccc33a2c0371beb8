#pragma once
// CIELAB (D65) colours of sRGB pixels and the CIE 1976 distance between them: how far
// apart two colours look, the measure the fairness rule and the look-alike search share.

#include <cstdint>

namespace vistrel::content {

struct Lab {
    double l = 0, a = 0, b = 0;
};

class Cielab {
public:
    // The RGB part of an sRGB pixel.
    static Lab Of(const uint8_t* pixel);
    static double Distance(const Lab& first, const Lab& second);
};

} // namespace vistrel::content
