#include "game/presentation/TextureUtil.h"

namespace vistrel {

RgbaImage& TextureUtil::PremultiplyAlpha(RgbaImage& texture)
{
    // Only whole pixels: a buffer that does not match its size is left as it is past the
    // last whole one.
    const size_t pixels = texture.rgba.size() / 4;
    uint8_t* p = texture.rgba.data();
    for (size_t i = 0; i < pixels; ++i, p += 4) {
        const unsigned alpha = p[3];
        // Rounded, so opaque stays exact and half-transparent white is 128, not 127.
        for (int channel = 0; channel < 3; ++channel)
            p[channel] = uint8_t((p[channel] * alpha + 127) / 255);
    }
    return texture;
}

} // namespace vistrel
