#pragma once
// Makes textures from pixels in memory. The renderer is the real one; art generators
// (shapes, vector art, text) and the texture cache take this so they do not depend on
// the renderer itself.

#include "engine/codec/RgbaImage.h"
#include "engine/core/Result.h"
#include "engine/render/Texture.h"

#include <string>

namespace vistrel {

class TextureFactory {
public:
    virtual ~TextureFactory() = default;
    // A texture showing `image` (straight alpha). `name` is for debugging and reports.
    virtual Result<TexturePtr> CreateTexture(const RgbaImage& image, std::string name = {}) = 0;
};

} // namespace vistrel
