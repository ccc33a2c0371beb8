#pragma once
// Premultiplied alpha for pictures and colours: red, green and blue times alpha, alpha
// as it was. Pictures are changed in place.

#include "engine/codec/RgbaImage.h"
#include "engine/core/Color.h"

namespace vistrel {

class TextureUtil {
public:
    // Returns the same picture.
    static RgbaImage& PremultiplyAlpha(RgbaImage& texture);
    static Color Premultiply(Color color)
    {
        return {color.r * color.a, color.g * color.a, color.b * color.a, color.a};
    }
};

} // namespace vistrel
