#pragma once
// Moves pixels between cairo image surfaces (premultiplied, native-endian ARGB32) and
// RgbaImage (straight RGBA bytes), so the tools draw with cairo and encode with the
// engine's PNG codec. Surfaces are held by a unique_ptr that destroys them.

#include "engine/codec/RgbaImage.h"

#include <cairo.h>

#include <memory>

namespace vistrel::content {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

class CairoImage {
public:
    static Surface NewSurface(int width, int height);
    static Surface FromImage(const RgbaImage& image);
    // Flushes the surface and copies its pixels out.
    static RgbaImage ToImage(cairo_surface_t* surface);
};

} // namespace vistrel::content
