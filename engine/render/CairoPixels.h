#pragma once
// Moving pixels out of cairo: its ARGB32 image surfaces hold premultiplied alpha in
// native-endian words, and the rest of the engine wants straight-alpha RGBA bytes.

#include "engine/codec/RgbaImage.h"

typedef struct _cairo_surface cairo_surface_t;

namespace vistrel {

// The surface's pixels un-premultiplied into RGBA8; the surface must be CAIRO_FORMAT_ARGB32.
RgbaImage RgbaFromCairo(cairo_surface_t* surface);

} // namespace vistrel
