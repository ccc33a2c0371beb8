#pragma once
// Flat, anti-aliased UI shapes drawn with cairo into white textures, so an Image tints
// them to any palette colour: rounded rectangles as nine-slice sprites that stretch to
// any size, circles, rings and soft glows. Made once per set of parameters and kept.

#include "engine/core/Result.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureFactory.h"

#include <functional>
#include <string>
#include <unordered_map>

namespace vistrel {

class Shapes {
public:
    // Sizes below are canvas units, rasterized at `pixelScale` pixels per unit.
    Shapes(TextureFactory& factory, float pixelScale);
    Shapes(const Shapes&) = delete;
    Shapes& operator=(const Shapes&) = delete;

    // A rounded rectangle whose corners keep `radius` at any size (the sprite's border
    // covers the corners). With an outline, only a frame that wide is drawn.
    Result<Sprite> RoundedRectangle(float radius, float outline = 0);
    Result<Sprite> Circle(float diameter);
    // A circle's outline `thickness` wide, inside the diameter.
    Result<Sprite> Ring(float diameter, float thickness);
    // A round soft light: opaque at the centre, fading smoothly to nothing at the edge.
    Result<Sprite> Glow(float diameter);

    float PixelScale() const { return _pixelScale; }
    // After a window resize: forgets the cached shapes so new ones are crisp.
    void SetPixelScale(float pixelScale);
    size_t CachedCount() const { return _sprites.size(); }

private:
    int Pixels(float units) const;
    // The sprite under `key`, or a new one from the pixels `paint` draws.
    Result<Sprite> Cached(const std::string& key, SpriteBorder border,
        const std::function<Result<RgbaImage>()>& paint);

    TextureFactory& _factory;
    float _pixelScale;
    std::unordered_map<std::string, Sprite> _sprites;
};

} // namespace vistrel
