/*
 * Each public shape call turns canvas units into whole pixels, builds a text key from those pixel
 * counts and asks the sprite cache for it. On a miss, the cache runs the shape's paint callback,
 * which draws through cairo into an RGBA image, then uploads that image and stores the resulting
 * sprite. The callbacks run before the shape call returns, so they can capture its locals by
 * reference. The pixel scale is shared by all of this: it sets the raster sizes and is recorded in
 * each sprite, so changing it empties the cache.
 */
#include "engine/render/Shapes.h"

#include "engine/render/CairoPixels.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vistrel {

namespace {

// The stretched middle of a nine-slice texture: a few pixels, so linear filtering at
// the border never reaches into the corners.
constexpr int NineSliceMiddle = 4;
// Longest side Paint accepts, in pixels. A rounded rectangle's side is twice its border plus 4, so
// its border can be at most 2046.
constexpr int MaximumSide = 4096;

// Filtering a scaled or turned shape mixes each pixel with its neighbours by colour as
// well as alpha; invisible pixels left black would darken the soft edges of the white
// shapes as they are tinted.
void WhitenInvisible(RgbaImage& image)
{
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        if (image.rgba[i + 3] == 0)
            image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = 255;
}

// Draws into a white-on-clear cairo surface of the given size and hands back the pixels.
template <typename Draw> Result<RgbaImage> Paint(int width, int height, Draw draw)
{
    // This comes before any cairo object exists, so the early return has nothing to release.
    if (width <= 0 || height <= 0 || width > MaximumSide || height > MaximumSide)
        return Error{"a shape of " + std::to_string(width) + "x" + std::to_string(height)
            + " pixels cannot be drawn"};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_antialias(cairo, CAIRO_ANTIALIAS_BEST);
    cairo_set_source_rgba(cairo, 1, 1, 1, 1);
    draw(cairo);
    cairo_destroy(cairo);
    RgbaImage image = RgbaFromCairo(surface);
    cairo_surface_destroy(surface);
    // Runs on the finished pixels, and touches only those with zero alpha; soft edge pixels keep
    // what cairo drew.
    WhitenInvisible(image);
    return image;
}

// Adds a closed outline to the current path without filling it, so a caller can combine two of
// them. The arcs run from the top right corner through bottom right and bottom left to top left,
// and cairo joins each to the next with a straight line. A radius of 0 gives square corners.
void RoundedPath(cairo_t* cairo, double x, double y, double width, double height, double radius)
{
    // At more than half the shorter side, the corner arcs would overlap.
    radius = std::clamp(radius, 0.0, std::min(width, height) / 2);
    constexpr double quarter = std::numbers::pi / 2;
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, x + width - radius, y + radius, radius, -quarter, 0);
    cairo_arc(cairo, x + width - radius, y + height - radius, radius, 0, quarter);
    cairo_arc(cairo, x + radius, y + height - radius, radius, quarter, 2 * quarter);
    cairo_arc(cairo, x + radius, y + radius, radius, 2 * quarter, 3 * quarter);
    cairo_close_path(cairo);
}

// What the pixels between a nine-slice image's borders hold.
SliceMiddle MiddleOf(const RgbaImage& image, SpriteBorder border)
{
    const int x0 = static_cast<int>(border.left), x1 = image.width - static_cast<int>(border.right);
    const int y0 = static_cast<int>(border.top),
              y1 = image.height - static_cast<int>(border.bottom);
    // With no pixels between the borders, the loops below would leave both flags true and the
    // answer would be White.
    if (x1 <= x0 || y1 <= y0)
        return SliceMiddle::Texture;
    bool white = true, clear = true;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* pixel = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
            white
                = white && pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255 && pixel[3] == 255;
            clear = clear && pixel[3] == 0;
        }
    }
    return white ? SliceMiddle::White : clear ? SliceMiddle::Clear : SliceMiddle::Texture;
}

} // namespace

Shapes::Shapes(TextureFactory& factory, float pixelScale)
    : _factory(factory)
    , _pixelScale(pixelScale)
{
}

// Keys hold pixel counts, not the scale: a radius of 8 at scale 2 and one of 16 at scale 1 both
// give "rounded:16:0". Sprites kept across a change would therefore come back with the old
// pixelsPerUnit.
void Shapes::SetPixelScale(float pixelScale)
{
    if (pixelScale == _pixelScale)
        return;
    _pixelScale = pixelScale;
    _sprites.clear();
}

// Rounds to the nearest pixel, halves upwards, and treats negative sizes as 0. Callers that need
// at least one pixel enforce that themselves.
int Shapes::Pixels(float units) const
{
    return static_cast<int>(std::lround(std::max(0.0f, units) * _pixelScale));
}

// The key must cover everything that affects the pixels and the border, since a hit returns the
// stored sprite without looking at the other arguments. A failed paint or upload stores nothing,
// so the next call tries again.
Result<Sprite> Shapes::Cached(
    const std::string& key, SpriteBorder border, const std::function<Result<RgbaImage>()>& paint)
{
    if (auto found = _sprites.find(key); found != _sprites.end())
        return found->second;
    Result<RgbaImage> image = paint();
    if (!image)
        return Error{image.ErrorMessage()};
    Result<TexturePtr> texture = _factory.CreateTexture(*image, key);
    if (!texture)
        return Error{texture.ErrorMessage()};
    Sprite sprite;
    sprite.texture = *texture;
    sprite.border = border;
    if (!border.Empty())
        sprite.middle = MiddleOf(*image, border);
    sprite.pixelsPerUnit = _pixelScale;
    _sprites.emplace(key, sprite);
    return sprite;
}

Result<Sprite> Shapes::RoundedRectangle(float radius, float outline)
{
    int radiusPixels = Pixels(radius);
    int outlinePixels = Pixels(outline);
    std::string key
        = "rounded:" + std::to_string(radiusPixels) + ":" + std::to_string(outlinePixels);
    // The border must hold both the corner and the frame, so that only plain middle pixels
    // stretch. Radius 8 with outline 2 at scale 1 gives border 8 and side 20; the inner shape is
    // then 16 wide with radius 6, and the 4 by 4 middle is clear.
    int border = std::max({radiusPixels, outlinePixels, 1});
    auto edge = static_cast<float>(border);
    return Cached(key, {edge, edge, edge, edge}, [&] {
        int side = 2 * border + NineSliceMiddle;
        return Paint(side, side, [&](cairo_t* cairo) {
            RoundedPath(cairo, 0, 0, side, side, radiusPixels);
            if (outlinePixels > 0) {
                // The frame is what lies between the outer shape and one inset by the
                // outline, whose corners shrink by as much.
                cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
                RoundedPath(cairo, outlinePixels, outlinePixels, side - 2 * outlinePixels,
                    side - 2 * outlinePixels, std::max(0, radiusPixels - outlinePixels));
            }
            cairo_fill(cairo);
        });
    });
}

Result<Sprite> Shapes::Circle(float diameter)
{
    return Ring(diameter, diameter / 2);
}

Result<Sprite> Shapes::Ring(float diameter, float thickness)
{
    int side = std::max(1, Pixels(diameter));
    // Rounding the limit up lets an odd side close completely: side 5 allows thickness 3, and 2 *
    // 3 >= 5 counts as filled. A limit of 2 would leave a small hole. All thicknesses that fill a
    // side share its "circle" key.
    int thick = std::clamp(Pixels(thickness), 1, (side + 1) / 2);
    bool filled = 2 * thick >= side;
    std::string key = filled ? "circle:" + std::to_string(side)
                             : "ring:" + std::to_string(side) + ":" + std::to_string(thick);
    return Cached(key, {}, [&] {
        return Paint(side, side, [&](cairo_t* cairo) {
            double centre = side / 2.0;
            cairo_arc(cairo, centre, centre, centre, 0, 2 * std::numbers::pi);
            if (!filled) {
                // Both arcs run the same way round, so cairo's default winding rule would fill the
                // hole as well.
                cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
                // Without a new sub-path, cairo would draw a line from the end of the outer circle
                // to the start of the inner one.
                cairo_new_sub_path(cairo);
                cairo_arc(cairo, centre, centre, centre - thick, 0, 2 * std::numbers::pi);
            }
            cairo_fill(cairo);
        });
    });
}

Result<Sprite> Shapes::Glow(float diameter)
{
    int side = std::max(1, Pixels(diameter));
    std::string key = "glow:" + std::to_string(side);
    return Cached(key, {}, [&] {
        return Paint(side, side, [&](cairo_t* cairo) {
            double centre = side / 2.0;
            cairo_pattern_t* gradient
                = cairo_pattern_create_radial(centre, centre, 0, centre, centre, centre);
            // (1 - t^2)^2 falls off without a visible rim and flattens at the centre.
            constexpr int Stops = 16;
            // Cairo blends linearly between stops, so 17 of them approximate the curve; halfway
            // out, alpha is 0.75 squared, about 0.56. The last stop has alpha 0, and cairo extends
            // it beyond the circle, which keeps the square's corners clear.
            for (int i = 0; i <= Stops; ++i) {
                double t = static_cast<double>(i) / Stops;
                double alpha = (1 - t * t) * (1 - t * t);
                cairo_pattern_add_color_stop_rgba(gradient, t, 1, 1, 1, alpha);
            }
            cairo_set_source(cairo, gradient);
            cairo_paint(cairo);
            // The context holds its own reference to the pattern, so this releases only the one
            // taken at creation.
            cairo_pattern_destroy(gradient);
        });
    });
}

} // namespace vistrel
