#pragma once
// SVG art (UI icons under assets/ui) rasterized with librsvg and cairo into straight-
// alpha pixels, and into sprites at the window's pixel scale when loaded. It draws
// documents once; it does not animate them or re-rasterize on its own when scale changes.

#include "engine/codec/RgbaImage.h"
#include "engine/core/Result.h"
#include "engine/core/Vector2.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

#include <string>
#include <string_view>

namespace vistrel {

class VectorArt {
public:
    // Sprites are cached in `cache` and rasterized at `pixelScale` pixels per canvas unit.
    VectorArt(TextureCache& cache, float pixelScale);

    // The document's own size in CSS pixels (its width and height, or its view box).
    static Result<Vector2> IntrinsicSizeOfFile(const std::string& path);
    static Result<Vector2> IntrinsicSizeOfText(std::string_view svg);
    // The whole document fitted into width x height pixels (its aspect ratio kept, as
    // its preserveAspectRatio says).
    static Result<RgbaImage> RasterizeFile(const std::string& path, int width, int height);
    static Result<RgbaImage> RasterizeText(std::string_view svg, int width, int height);

    // The file as a sprite of `size` canvas units; a zero side follows from the other and
    // the document's aspect ratio, both zero take the document's own size.
    Result<Sprite> Load(const std::string& path, Vector2 size = {});
    float PixelScale() const { return _pixelScale; }
    // After a window resize: later loads rasterize at the new scale.
    void SetPixelScale(float pixelScale) { _pixelScale = pixelScale; }

private:
    TextureCache& _cache;
    float _pixelScale;
};

} // namespace vistrel
