/*
 * Turns SVG files or text into pixels by having librsvg draw onto a cairo image surface, and wraps
 * the result in sprites whose textures live in a shared cache. Each entry point opens a handle
 * first, then measures or rasterizes it, and passes any failure back as an Error. Only Load uses
 * the cache and the pixel scale; the others work from their arguments alone and keep nothing. Load
 * looks in the cache before opening the file when both sides of the size are given, and otherwise
 * needs the drawing's own proportions first.
 */
#include "engine/render/VectorArt.h"

#include "engine/io/RegularFile.h"
#include "engine/render/CairoPixels.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>

namespace vistrel {

namespace {

// Large enough for any screen; stops a typo from allocating gigabytes.
constexpr int MaximumSide = 8192;
// Art for the interface, a few kilobytes each.
constexpr std::uint64_t MaxSvgFileBytes = 16ull * 1024 * 1024;

// An RsvgHandle is a reference-counted GObject, so it is released with an unref, not delete.
struct HandleDeleter {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleDeleter>;

// Consumes the error: the message is copied out before the free, and the caller's pointer dangles
// afterwards. A null error gives the fallback.
std::string TakeMessage(GError* error, const std::string& fallback)
{
    if (!error)
        return fallback;
    std::string message = error->message;
    g_error_free(error);
    return message;
}

Result<Handle> OpenFile(const std::string& path)
{
    // librsvg opens the path itself, and would wait in a FIFO for a writer.
    if (FileBytes checked = RegularFile::Check(path, MaxSvgFileBytes); !checked.Ok())
        return Error{checked.error};
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
    if (!handle)
        return Error{path + ": " + TakeMessage(error, "cannot read the SVG")};
    // Fixes how physical units become pixels, so it comes before any measuring or drawing: at 96
    // dots per inch, both 1in and 72pt are 96 pixels.
    rsvg_handle_set_dpi(handle, 96);
    return Handle(handle);
}

Result<Handle> OpenText(std::string_view svg)
{
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(
        reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (!handle)
        return Error{"SVG text: " + TakeMessage(error, "cannot parse the SVG")};
    rsvg_handle_set_dpi(handle, 96);
    return Handle(handle);
}

// Both sides of a returned size are above zero, which Load relies on when it divides by them. A
// drawing with width and height of 100% and a view box of 24 by 12 gives 24 x 12.
Result<Vector2> IntrinsicSize(RsvgHandle* handle)
{
    double width = 0;
    double height = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0
        && height > 0)
        return Vector2{static_cast<float>(width), static_cast<float>(height)};
    // Sized in percentages or not at all: the view box is the drawing's own size.
    gboolean hasViewBox = FALSE;
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(
        handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
    if (hasViewBox && viewBox.width > 0 && viewBox.height > 0)
        return Vector2{static_cast<float>(viewBox.width), static_cast<float>(viewBox.height)};
    return Error{"the SVG has no size of its own"};
}

Result<RgbaImage> Rasterize(RsvgHandle* handle, int width, int height)
{
    if (width <= 0 || height <= 0 || width > MaximumSide || height > MaximumSide)
        return Error{"cannot rasterize an SVG at " + std::to_string(width) + "x"
            + std::to_string(height) + " pixels"};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports a failed creation through the surface's status rather than a null pointer, and
    // even that surface has to be destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return Error{"out of memory for an SVG picture"};
    }
    cairo_t* cairo = cairo_create(surface);
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    GError* error = nullptr;
    bool drawn = rsvg_handle_render_document(handle, cairo, &viewport, &error);
    cairo_destroy(cairo);
    // Must run before the surface is destroyed, since the pixels are read from it here.
    Result<RgbaImage> result = drawn
        ? Result<RgbaImage>(RgbaFromCairo(surface))
        : Result<RgbaImage>(Error{TakeMessage(error, "cannot draw the SVG")});
    cairo_surface_destroy(surface);
    return result;
}

} // namespace

// A TextureCache cannot be copied, so this refers to the caller's, which has to outlive this
// object.
VectorArt::VectorArt(TextureCache& cache, float pixelScale)
    : _cache(cache)
    , _pixelScale(pixelScale)
{
}

Result<Vector2> VectorArt::IntrinsicSizeOfFile(const std::string& path)
{
    Result<Handle> handle = OpenFile(path);
    if (!handle)
        return Error{handle.ErrorMessage()};
    return IntrinsicSize(handle->get());
}

Result<Vector2> VectorArt::IntrinsicSizeOfText(std::string_view svg)
{
    Result<Handle> handle = OpenText(svg);
    if (!handle)
        return Error{handle.ErrorMessage()};
    return IntrinsicSize(handle->get());
}

Result<RgbaImage> VectorArt::RasterizeFile(const std::string& path, int width, int height)
{
    Result<Handle> handle = OpenFile(path);
    if (!handle)
        return Error{handle.ErrorMessage()};
    Result<RgbaImage> image = Rasterize(handle->get(), width, height);
    // Rasterize is given only a handle, so the path is added to its message here.
    if (!image)
        return Error{path + ": " + image.ErrorMessage()};
    return image;
}

Result<RgbaImage> VectorArt::RasterizeText(std::string_view svg, int width, int height)
{
    Result<Handle> handle = OpenText(svg);
    if (!handle)
        return Error{handle.ErrorMessage()};
    return Rasterize(handle->get(), width, height);
}

// A side of zero or less means "take it from the drawing".
Result<Sprite> VectorArt::Load(const std::string& path, Vector2 size)
{
    // Rounds to the nearest pixel but never below one: at a scale of 1.5, 10.4 units become 16
    // pixels and 0.2 units become 1.
    auto pixels = [this](float units) {
        return std::max(1, static_cast<int>(std::lround(units * _pixelScale)));
    };
    // The key holds pixels, not units, so requests that round to the same pixel size share one
    // texture.
    auto keyFor = [&](int width, int height) {
        return "svg:" + path + "@" + std::to_string(width) + "x" + std::to_string(height);
    };
    auto spriteOf = [](TexturePtr texture, float width) {
        Sprite sprite;
        // The parameter is empty after this move, so the width below is read through the sprite.
        sprite.texture = std::move(texture);
        // The texture's whole pixel width stands for the requested size.
        sprite.pixelsPerUnit = static_cast<float>(sprite.texture->Width()) / width;
        return sprite;
    };
    // Icons are asked for again and again; a known size needs no look at the file.
    if (size.x > 0 && size.y > 0) {
        if (TexturePtr known = _cache.Find(keyFor(pixels(size.x), pixels(size.y))))
            return spriteOf(known, size.x);
    }

    Result<Handle> handle = OpenFile(path);
    if (!handle)
        return Error{handle.ErrorMessage()};
    if (size.x <= 0 || size.y <= 0) {
        Result<Vector2> own = IntrinsicSize(handle->get());
        if (!own)
            return Error{path + ": " + own.ErrorMessage()};
        // With one side missing, the drawing's proportions supply it: a size of (0, 50) for a 24 x
        // 12 drawing becomes (100, 50).
        if (size.x <= 0 && size.y <= 0)
            size = *own;
        else if (size.x <= 0)
            size.x = size.y * own->x / own->y;
        else
            size.y = size.x * own->y / own->x;
    }
    int width = pixels(size.x);
    int height = pixels(size.y);
    // A size completed from the drawing meets the cache first here, so a repeated request opens
    // the file again but skips the rasterizing.
    Result<TexturePtr> texture
        = _cache.GetOrCreate(keyFor(width, height), [&]() -> Result<RgbaImage> {
              Result<RgbaImage> image = Rasterize(handle->get(), width, height);
              if (!image)
                  return Error{path + ": " + image.ErrorMessage()};
              return image;
          });
    if (!texture)
        return Error{texture.ErrorMessage()};
    return spriteOf(*texture, size.x);
}

} // namespace vistrel
