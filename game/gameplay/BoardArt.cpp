/*
 * Produces the whole set of board sprites in one call to Make, from three sources: SVG text
 * rasterized here, shapes drawn by the shared Shapes object, and one image computed pixel by pixel
 * in HoleImage. FromSvg and the hole image both pass through FromImage, which uploads the pixels
 * as a texture, while FromShape unwraps the ready-made sprites. A piece that fails becomes an
 * empty Sprite and the rest are still made, so Make itself reports no error to its caller.
 */
#include "game/gameplay/BoardArt.h"

#include "engine/render/Shapes.h"
#include "engine/render/VectorArt.h"
#include "framework/logging/ChannelLogger.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vistrel {

namespace {

// `name` labels both the texture and the warning. Only a failed image is logged here; a failed
// texture upload returns the empty sprite without a message.
Sprite FromImage(TextureFactory& textures, const Result<RgbaImage>& image, const std::string& name,
    float pixelsPerUnit, SpriteBorder border = {})
{
    if (!image) {
        VistrelLogger::Warn("Board art " + name + ": " + image.ErrorMessage());
        return {};
    }
    Result<TexturePtr> texture = textures.CreateTexture(*image, name);
    if (!texture)
        return {};
    Sprite sprite;
    sprite.texture = *texture;
    sprite.pixelsPerUnit = pixelsPerUnit;
    sprite.border = border;
    return sprite;
}

Sprite FromSvg(TextureFactory& textures, const std::string& svg, int pixels,
    const std::string& name, float pixelsPerUnit)
{
    return FromImage(textures, VectorArt::RasterizeText(svg, pixels, pixels), name, pixelsPerUnit);
}

// A failed shape turns into an empty sprite, with nothing logged here.
Sprite FromShape(const Result<Sprite>& sprite)
{
    return sprite ? *sprite : Sprite{};
}

// A clear rounded hole inside black corners (tinted only by alpha): nine-sliced, so the
// hole stretches to any window.
RgbaImage HoleImage(int size, float radius)
{
    RgbaImage image(size, size);
    float half = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance outside a rounded square that fills the texture.
            float px = std::abs(x + 0.5f - half) - (half - radius);
            float py = std::abs(y + 0.5f - half) - (half - radius);
            // Signed distance in pixels to the rounded edge, negative inside. With size 80 and
            // radius 36, pixel (0, 0) has px = py = 35.5, giving about 14.2 and full black; pixel
            // (0, 40) has px = 35.5 and py below zero, giving -0.5 and a clear pixel. So the hole
            // reaches the middle of each side and only the corners are dark.
            float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f)) - radius;
            // The half-pixel offset spreads the edge over one pixel: alpha goes from 0 at half a
            // pixel inside to 1 at half a pixel outside, which smooths the curve.
            float alpha = std::clamp(outside + 0.5f, 0.0f, 1.0f);
            uint8_t* p = &image.rgba[size_t(y * size + x) * 4];
            p[0] = p[1] = p[2] = 0;
            p[3] = static_cast<uint8_t>(alpha * 255);
        }
    }
    return image;
}

} // namespace

BoardArt BoardArt::Make(TextureFactory& textures, Shapes& shapes, float pixelScale)
{
    BoardArt art;
    // At least 32 pixels, so icons stay legible at tiny scales.
    int icon = std::max(32, static_cast<int>(std::lround(160 * pixelScale)));
    // Derived from the clamped pixel count rather than from pixelScale, so the icon keeps its size
    // of 160 canvas units: at scale 0.1 the 16 pixels become 32, and 32 / 0.2 is still 160.
    float iconUnits = icon / 160.0f;
    // Twice the pixels at twice the density: the ring has the same 160-unit size as the icons but
    // finer detail.
    art.foundRing = FromSvg(textures,
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)"
        R"(<ellipse cx="50" cy="50" rx="44" ry="44" fill="none" stroke="#000" stroke-opacity="0.35" stroke-width="11"/>)"
        R"(<ellipse cx="50" cy="50" rx="44" ry="44" fill="none" stroke="#fff" stroke-width="7"/></svg>)",
        icon * 2, "found-ring", iconUnits * 2);
    art.tickSocket = FromShape(shapes.Circle(84));
    art.tickCheck = FromSvg(textures,
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)"
        R"(<circle cx="50" cy="50" r="47" fill="#5CBF60"/>)"
        R"(<circle cx="50" cy="50" r="47" fill="none" stroke="#3E9A43" stroke-width="4"/>)"
        R"(<path d="M28 52 L44 67 L73 35" fill="none" stroke="#fff" stroke-width="11" )"
        R"(stroke-linecap="round" stroke-linejoin="round"/></svg>)",
        icon, "tick-check", iconUnits);
    art.mistakeCross = FromSvg(textures,
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)"
        R"(<circle cx="50" cy="50" r="44" fill="#EE5A55" stroke="#fff" stroke-width="7"/>)"
        R"(<path d="M35 35 L65 65 M65 35 L35 65" stroke="#fff" stroke-width="11" stroke-linecap="round"/></svg>)",
        icon, "mistake", iconUnits);
    float radius = 36 * pixelScale;
    int holeSize = static_cast<int>(std::lround(radius * 2 + 8 * pixelScale));
    // Each border stops one pixel short of the centre, leaving a thin strip to stretch: at scale 1
    // the image is 80 pixels, the borders are 39 and 2 pixels remain. The borders must cover the
    // 36-pixel corner curves, or stretching would distort them.
    float border = holeSize / 2.0f - 1;
    art.hintWindow = FromImage(textures, HoleImage(holeSize, radius), "hint-window", pixelScale,
        SpriteBorder{border, border, border, border});
    art.hintWindowOutline = FromShape(shapes.RoundedRectangle(36, 7));
    // A soft shadow under a white-rimmed arrow whose tip is the picture's top-left corner.
    art.pointerArrow = FromSvg(textures,
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)"
        R"(<g stroke-linejoin="round" stroke-linecap="round">)"
        R"(<path d="M9 13 L55 19 L41 33 L90 82 L80 92 L31 43 L17 57 Z" fill="#000" fill-opacity="0.25" )"
        R"(stroke="#000" stroke-opacity="0.25" stroke-width="8"/>)"
        R"(<path d="M6 6 L52 12 L38 26 L87 75 L77 85 L28 36 L14 50 Z" fill="#FF9A3D" )"
        R"(stroke="#fff" stroke-width="6"/></g></svg>)",
        icon, "pointer-arrow", iconUnits);
    art.pointerDot = FromShape(shapes.Circle(56));
    art.sparkle = FromShape(shapes.Glow(64));
    art.panel = FromShape(shapes.RoundedRectangle(40));
    art.pinchIcon = FromSvg(textures,
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)"
        R"(<g fill="none" stroke="#1FA9A1" stroke-width="7" stroke-linecap="round" stroke-linejoin="round">)"
        R"(<path d="M40 40 L18 18 M18 34 L18 18 L34 18"/><path d="M60 60 L82 82 M82 66 L82 82 L66 82"/></g>)"
        R"(<circle cx="44" cy="44" r="9" fill="#FF9A3D"/><circle cx="56" cy="56" r="9" fill="#FF9A3D"/></svg>)",
        icon, "pinch", iconUnits);
    return art;
}

} // namespace vistrel
