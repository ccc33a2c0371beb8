#pragma once
// What the generator knows about each kind of prop: its name for descriptions, its
// proportions for placement, which differences suit it (shape variants, mirroring,
// recolouring from which colour family) and the function that draws it. Drawing
// happens in a 100-unit-high box standing on (0, 0), y up being negative.

#include "tools/levelcontent/PixelRect.h"
#include "tools/levelgen/Painter.h"
#include "tools/levelgen/Prop.h"

#include <cairo.h>

#include <vector>

namespace vistrel::levelgen {

struct PropTraits {
    PropKind kind;
    const char* name;
    // Drawn width over drawn height (before stretch).
    double aspect;
    // Shapes the prop comes in; a shape change picks another.
    int variants;
    // Mirroring changes how it looks (it faces a way or leans).
    bool flippable;
    // Colours it is painted from; null when its colour is not what a player would name.
    const std::vector<Colour>& (*colours)();
    // Floats (sky, water): a move may go any way, not only along the ground.
    bool floats;
    void (*draw)(Painter&, const Prop&);
};

class PropCatalogue {
public:
    static const PropTraits& Of(PropKind kind);
    // Draws the prop at its place, size, tilt and facing.
    static void Draw(cairo_t* cr, const Prop& prop);
    // The box the prop's design fills (its proportions times its size), for spacing
    // props out; cheaper and rougher than Ink.
    static content::PixelRect Footprint(const Prop& prop);
    // Pixels the prop's drawing can touch, shadow and outline included.
    static content::PixelRect Ink(const Prop& prop);
};

} // namespace vistrel::levelgen
