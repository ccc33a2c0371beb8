#pragma once
// A generated picture before it is drawn: the theme's backdrop (sky, ground, walls,
// water, drawn from a few colours and a seed) and the props in drawing order, back to
// front. Scenes are plain values; a difference is a copy with one prop changed, and
// rendering the same scene always gives the same pixels.

#include "engine/codec/RgbaImage.h"
#include "tools/levelcontent/PixelRect.h"
#include "tools/levelgen/Colour.h"
#include "tools/levelgen/Prop.h"

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vistrel::levelgen {

enum class Theme : uint8_t {
    Park,
    Beach,
    Kitchen,
    Street,
    Farm,
    Underwater,
    Space,
    LivingRoom,
    Forest,
    Harbour,
    Count
};

struct Backdrop {
    // Where the ground or the floor meets the sky or the wall, in pixels from the top.
    double horizon = 400;
    Colour sky;
    Colour skyLow;
    Colour ground;
    Colour groundLow;
    Colour wall;
    Colour trim;
    int variant = 0;
    uint32_t detail = 0;
};

// What a caller that renders many small variations of one scene already knows: the
// backdrop drawn once, and each prop's ink box so props far from the area are skipped.
struct RenderShortcuts {
    // The scene's backdrop alone, the size of the picture; null to draw it.
    const RgbaImage* backdrop = nullptr;
    // Ink box of each prop (same order as the props); empty to draw every prop.
    std::vector<content::PixelRect> inks;
};

struct Scene {
    Theme theme = Theme::Park;
    int width = 1080;
    int height = 810;
    Backdrop backdrop;
    std::vector<Prop> props;

    // Draws the whole scene onto `cr` in picture pixels.
    void Draw(cairo_t* cr) const;
    // The pixels of `area` (in picture pixels) of the scene.
    RgbaImage Render(const content::PixelRect& area, const RenderShortcuts& shortcuts = {}) const;
    RgbaImage Render() const { return Render({0, 0, width, height}); }
    // The backdrop without any prop.
    RgbaImage RenderBackdrop() const;
};

class Themes {
public:
    static const char* Name(Theme theme);
    // The theme named `name` ("park", "living-room"), or Theme::Count.
    static Theme ByName(const std::string& name);
    static void DrawBackdrop(cairo_t* cr, const Scene& scene);
};

} // namespace vistrel::levelgen
