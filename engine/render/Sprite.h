#pragma once
// A region of a texture shown by an Image: the whole texture or an atlas cell, with
// optional nine-slice borders (in texture pixels) so rounded panels stretch cleanly.

#include "engine/core/Vector2.h"
#include "engine/render/Texture.h"

namespace vistrel {

struct PixelRect {
    int x = 0;
    int y = 0; // from the texture's top edge
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

struct SpriteBorder {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    bool Empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
};

// What the middle of a bordered sprite holds, for drawing it sliced: a stretched middle of
// one plain colour costs a software renderer several times a plain fill's work.
enum class SliceMiddle {
    Texture, // anything: drawn from the texture
    White, // every pixel opaque white: drawn as a fill in the image's colour
    Clear, // every pixel fully transparent: nothing to draw
};

// Texture coordinates from 0 to 1: u0, v0 at the top-left, u1, v1 at the bottom-right.
struct UvBox {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

struct Sprite {
    TexturePtr texture;
    PixelRect region; // empty: the whole texture
    SpriteBorder border;
    // Texture pixels per canvas unit at native size (a texture rasterized at twice the
    // design size has 2).
    float pixelsPerUnit = 1;
    TextureFilter filter = TextureFilter::Linear;
    SliceMiddle middle = SliceMiddle::Texture;

    bool Valid() const { return texture != nullptr; }
    PixelRect Region() const
    {
        if (region.width > 0 && region.height > 0)
            return region;
        return texture ? PixelRect{0, 0, texture->Width(), texture->Height()} : PixelRect{};
    }
    // Where the region lies in its texture (the whole of it without a texture).
    UvBox RegionUv() const
    {
        if (!texture)
            return {};
        PixelRect r = Region();
        auto w = static_cast<float>(texture->Width());
        auto h = static_cast<float>(texture->Height());
        return {static_cast<float>(r.x) / w, static_cast<float>(r.y) / h,
            static_cast<float>(r.x + r.width) / w, static_cast<float>(r.y + r.height) / h};
    }
    // The sprite's size in canvas units at native size.
    Vector2 NativeSize() const
    {
        PixelRect r = Region();
        return {r.width / pixelsPerUnit, r.height / pixelsPerUnit};
    }
};

} // namespace vistrel
