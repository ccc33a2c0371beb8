// The themes' names and backdrops: skies, hills, sea, sand, streets, fields, the sea
// floor, outer space, and the walls and floors of rooms. Props are drawn over these.

#include "tools/levelgen/Painter.h"
#include "tools/levelgen/Palette.h"
#include "tools/levelgen/Random.h"
#include "tools/levelgen/Scene.h"

#include <array>
#include <cmath>

namespace vistrel::levelgen {

namespace {

// Indexed by the Theme value: Name casts a theme to an index and ByName casts the index back, so
// the strings must stand in the enumerators' order. A new theme needs a string here, since a slot
// left out at the end would be a null pointer that ByName compares with, and a case in
// DrawBackdrop.
constexpr std::array<const char*, static_cast<size_t>(Theme::Count)> Names{"park", "beach",
    "kitchen", "street", "farm", "underwater", "space", "living-room", "forest", "harbour"};

// cairo_set_source_rgba takes straight alpha, which is how Colour stores it, so the channels need
// no premultiplying.
void Source(cairo_t* cr, const Colour& c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// Here y1 is the lower edge, not a height, while w is a width. The rectangle is added to whatever
// path is open, so callers must not leave an unfinished one. The gradient stays behind as the
// context's source.
void VerticalGradient(
    cairo_t* cr, double x, double y0, double w, double y1, const Colour& top, const Colour& bottom)
{
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(gradient, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(gradient, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_rectangle(cr, x, y0, w, y1 - y0);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    // The context has held its own reference to the gradient since cairo_set_source, so this drops
    // only the one taken at creation.
    cairo_pattern_destroy(gradient);
}

// A band of rolling hills whose top wobbles around `top`; filled down to `bottom`.
void Hills(cairo_t* cr, const Scene& scene, double top, double amplitude, double bottom,
    const Colour& colour, uint32_t seed, bool outline = true)
{
    // A generator of its own makes the outline depend on the seed, not on what was drawn before.
    // Callers that draw two bands add a small offset to the scene's detail for the second, or both
    // would share one shape.
    Random random(seed);
    const double phase1 = random.Uniform(0, 6.28), phase2 = random.Uniform(0, 6.28);
    // In radians per pixel: the long wave repeats about every 900 to 1570 pixels, the short one
    // about every 370 to 570.
    const double wave1 = random.Uniform(0.004, 0.007), wave2 = random.Uniform(0.011, 0.017);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, bottom);
    for (int x = 0; x <= scene.width; x += 8) {
        // The weights 0.65 and 0.35 add up to 1, so the crest stays within `amplitude` of `top`.
        // The park's far hills, 26 around horizon - 40, thus lie between horizon - 66 and horizon
        // - 14.
        const double y = top
            - amplitude
                * (0.65 * std::sin(x * wave1 + phase1) + 0.35 * std::sin(x * wave2 + phase2));
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, scene.width, bottom);
    cairo_close_path(cr);
    Source(cr, colour);
    if (outline) {
        // Keeps the path for the stroke, which then runs along the bottom and sides too. The park,
        // farm and harbour hide that lower edge by painting ground or water over it from the
        // horizon down.
        cairo_fill_preserve(cr);
        Source(cr, Painter::OutlineOf(colour).WithAlpha(0.5));
        cairo_set_line_width(cr, 2.4);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

void Sky(cairo_t* cr, const Scene& scene)
{
    // Runs 40 past the horizon because not every scene covers it from there: the forest's ground
    // starts at horizon + 30 and would otherwise leave an unpainted gap behind the trees.
    VerticalGradient(cr, 0, 0, scene.width, scene.backdrop.horizon + 40, scene.backdrop.sky,
        scene.backdrop.skyLow);
}

void Ground(cairo_t* cr, const Scene& scene, double from)
{
    VerticalGradient(
        cr, 0, from, scene.width, scene.height, scene.backdrop.ground, scene.backdrop.groundLow);
}

void GrassTufts(cairo_t* cr, const Scene& scene, int count, const Colour& colour)
{
    // A separate generator, so changing the number of tufts moves nothing else in the scene.
    Random random(scene.backdrop.detail ^ 0x7u);
    Source(cr, colour);
    cairo_set_line_width(cr, 2.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < count; ++i) {
        const double y = random.Uniform(scene.backdrop.horizon + 30, scene.height - 6);
        const double x = random.Uniform(0, scene.width);
        // Size grows with nearness, from 0.5 at the horizon to 1.5 at the bottom edge. With
        // horizon 400 and height 800, a tuft at y = 600 gets 0.5 + 200 / 400 = 1.
        const double s
            = 0.5 + (y - scene.backdrop.horizon) / (scene.height - scene.backdrop.horizon);
        // Three blades fan out, 3 * s apart at the ground and 6 * s at the tips. At s = 1 the
        // middle one rises 11.2 pixels and the outer two 8.4.
        for (int blade = -1; blade <= 1; ++blade) {
            cairo_move_to(cr, x + blade * 3 * s, y);
            cairo_line_to(cr, x + blade * 6 * s, y - (8 - std::abs(blade) * 2) * s * 1.4);
        }
        cairo_stroke(cr);
    }
}

void Path(cairo_t* cr, const Scene& scene, const Colour& colour)
{
    const double h = scene.backdrop.horizon;
    // Odd variants run from the lower left to right of the middle, even ones from the lower right
    // to left of it.
    const double start = scene.width * (scene.backdrop.variant % 2 ? 0.25 : 0.7);
    const double end = scene.width * (scene.backdrop.variant % 2 ? 0.62 : 0.38);
    cairo_new_path(cr);
    cairo_move_to(cr, start - 150, scene.height);
    // Up the left edge, across the tip and down the right edge as one closed shape: 300 pixels
    // wide at the bottom and 24 just below the horizon, which makes it recede.
    cairo_curve_to(cr, start - 100, h + 200, end + 60, h + 140, end - 12, h + 4);
    cairo_line_to(cr, end + 12, h + 4);
    cairo_curve_to(cr, end + 120, h + 140, start + 80, h + 200, start + 150, scene.height);
    cairo_close_path(cr);
    Source(cr, colour);
    cairo_fill_preserve(cr);
    Source(cr, Painter::OutlineOf(colour).WithAlpha(0.4));
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
}

void Water(cairo_t* cr, const Scene& scene, double top, double bottom, const Colour& high,
    const Colour& low, int waveRows)
{
    VerticalGradient(cr, 0, top, scene.width, bottom, high, low);
    Random random(scene.backdrop.detail ^ 0x3u);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int row = 0; row < waveRows; ++row) {
        // The middle of the row as a share of the depth. Five rows give 0.1, 0.3 ... 0.9, so
        // crests grow from 16.6 to 37.4 pixels long and from 1.65 to 2.85 thick towards the
        // viewer.
        const double t = (row + 0.5) / waveRows;
        const double y = top + (bottom - top) * t;
        const double length = 14 + 26 * t;
        cairo_set_line_width(cr, 1.5 + 1.5 * t);
        Source(cr, Colour{1, 1, 1, 0.35 + 0.2 * t});
        // Crests are shorter than 40 pixels and start at least 90 apart, so they do not touch
        // within a row; the random start keeps the rows from lining up.
        for (double x = random.Uniform(0, 80); x < scene.width; x += random.Uniform(90, 180)) {
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + length * 0.3, y - 4 * t - 2, x + length * 0.7, y - 4 * t - 2,
                x + length, y);
        }
        cairo_stroke(cr);
    }
}

// Painted back to front: the ground hides the lower edges of both hill bands, so the order of the
// calls matters.
void DrawPark(cairo_t* cr, const Scene& scene)
{
    const Backdrop& b = scene.backdrop;
    Sky(cr, scene);
    Hills(cr, scene, b.horizon - 40, 26, b.horizon + 40, Colour::Hex(0xa9dc8c), b.detail);
    Hills(cr, scene, b.horizon - 8, 14, b.horizon + 40, Colour::Hex(0x8fd170), b.detail + 1);
    Ground(cr, scene, b.horizon);
    GrassTufts(cr, scene, 70, b.ground.Darker(0.25));
    // Variants 0 and 1 get the path, which bends a different way for each; 2 puts a pond on the
    // left and higher ones put it on the right.
    if (b.variant >= 2) {
        // A pond off to one side.
        const double cx = b.variant == 2 ? scene.width * 0.22 : scene.width * 0.78;
        Painter p(cr, 1);
        p.Ellipse(cx, b.horizon + 150, 170, 50);
        p.Flat(Colour::Hex(0x8fd0ee));
        // The water is smaller than its bank and sits 4 pixels higher, so more of the bank shows
        // on the near side.
        p.Ellipse(cx, b.horizon + 146, 150, 40);
        p.Plain(Colour::Hex(0x6fc0e8));
        p.Ellipse(cx - 50, b.horizon + 136, 40, 6);
        p.Plain(Colour{1, 1, 1, 0.5});
    } else {
        Path(cr, scene, Colour::Hex(0xf1dcab));
    }
}

void DrawBeach(cairo_t* cr, const Scene& scene)
{
    const Backdrop& b = scene.backdrop;
    Sky(cr, scene);
    const double shore = b.horizon + 150;
    Painter p(cr, 1);
    // Has to come before the water, which is painted from the horizon down and cuts off the
    // island's lower part.
    if (b.variant % 2 == 1) {
        // A little island on the horizon.
        p.Ellipse(scene.width * 0.18, b.horizon + 4, 110, 26);
        p.Flat(Colour::Hex(0x7cc46a));
    }
    Water(cr, scene, b.horizon, shore, Colour::Hex(0x3d9fdc), Colour::Hex(0x7fd6ee), 5);
    VerticalGradient(cr, 0, shore, scene.width, scene.height, b.ground, b.groundLow);
    // Wet sand and foam where the waves reach.
    cairo_new_path(cr);
    // The band starts 4 pixels above the shore, over the water, and its lower edge swings between
    // shore + 8 and shore + 24. `detail % 7` only shifts the wave's phase.
    cairo_move_to(cr, 0, shore - 4);
    for (int x = 0; x <= scene.width; x += 20) {
        cairo_line_to(cr, x, shore + 16 + 8 * std::sin(x * 0.02 + b.detail % 7));
    }
    cairo_line_to(cr, scene.width, shore - 4);
    cairo_close_path(cr);
    Source(cr, b.ground.Darker(0.12));
    cairo_fill(cr);
    cairo_new_path(cr);
    for (int x = 0; x <= scene.width; x += 10) {
        // Stays between shore - 3 and shore + 7, so the middle of the foam line keeps within the
        // wet band.
        const double y = shore + 2 + 5 * std::sin(x * 0.045 + b.detail % 5);
        if (x == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    Source(cr, Colour{1, 1, 1, 0.9});
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    Random random(b.detail);
    // Specks of darker sand, starting at shore + 40 to stay clear of the wet band.
    for (int i = 0; i < 40; ++i) {
        p.Circle(random.Uniform(0, scene.width), random.Uniform(shore + 40, scene.height), 1.6);
        p.Plain(b.ground.Darker(0.25));
    }
}

void DrawKitchen(cairo_t* cr, const Scene& scene)
{
    const Backdrop& b = scene.backdrop;
    const double counter = b.horizon;
    Painter p(cr, 1);
    p.Rect(0, 0, scene.width, counter);
    p.Plain(b.wall);
    // Tiled splash-back behind the counter.
    const double tileTop = counter - 170;
    const double tile = 42;
    // The 170 pixels do not divide into rows of 42: a fifth row starts at counter - 2 and hangs
    // over the edge. The counter top and cupboards cover the excess, so they must be painted after
    // the tiles.
    for (double y = tileTop; y < counter; y += tile) {
        for (double x = 0; x < scene.width; x += tile) {
            p.RoundRect(x + 2, y + 2, tile - 4, tile - 4, 4);
            // Column plus row alternates between neighbours, giving a checkerboard. Only variant 1
            // shows it; the others paint the tiles in one light wall colour.
            const bool odd = (static_cast<int>(x / tile) + static_cast<int>(y / tile)) % 2;
            p.Plain(odd && b.variant == 1 ? b.trim : b.wall.Lighter(0.35));
        }
    }
    p.Rect(0, tileTop - 6, scene.width, 6);
    p.Plain(b.wall.Darker(0.15));
    // Counter top, cupboards with doors and knobs, and the floor.
    p.Rect(-4, counter, scene.width + 8, 26);
    p.Fill(Colour::Hex(0xe9e4dc));
    // Leaves 50 pixels for the floor, which is the height of its two rows of 25.
    const double floor = scene.height - 50;
    p.Rect(0, counter + 26, scene.width, floor - counter - 26);
    p.Plain(b.trim.Darker(0.05));
    const int doors = 6;
    const double doorWidth = scene.width / static_cast<double>(doors);
    for (int i = 0; i < doors; ++i) {
        p.RoundRect(i * doorWidth + 8, counter + 38, doorWidth - 16, floor - counter - 50, 8);
        p.Fill(b.trim);
        p.RoundRect(i * doorWidth + 22, counter + 52, doorWidth - 44, floor - counter - 78, 6);
        p.Stroke(b.trim.Darker(0.18), 2);
        // Doors open in pairs, with knobs on either side of the shared edge. At a width of 1200
        // each door takes 200, so door 0 has its knob at 178 and door 1 at 222.
        const double knobX = i % 2 ? i * doorWidth + 22 : (i + 1) * doorWidth - 22;
        p.Circle(knobX, counter + 70, 6);
        p.Fill(palette::Grey.Lighter(0.2));
    }
    for (double x = 0; x < scene.width; x += 50) {
        for (int row = 0; row < 2; ++row) {
            p.Rect(x + (row % 2) * 25 - 25, floor + row * 25, 50, 25);
            p.Plain(((static_cast<int>(x / 50) + row) % 2) ? Colour::Hex(0xe8e2d6)
                                                           : Colour::Hex(0xb9a48c));
        }
    }
}

void DrawStreet(cairo_t* cr, const Scene& scene)
{
    const Backdrop& b = scene.backdrop;
    const double pavement = b.horizon;
    Sky(cr, scene);
    Painter p(cr, 1);
    Random random(b.detail);
    // A far skyline behind the street's own buildings.
    for (double x = -20; x < scene.width; x += random.Uniform(60, 110)) {
        const double h = random.Uniform(160, 300);
        p.Rect(x, pavement - h, random.Uniform(50, 90), h);
        p.Plain(b.skyLow.Mixed(Colour::Hex(0x8a9ac8), 0.35));
    }
    p.Rect(0, pavement, scene.width, 70);
    p.Plain(Colour::Hex(0xd5d3d8));
    for (double x = 0; x < scene.width; x += 60) {
        p.Line(x, pavement, x - 20, pavement + 70, Colour::Hex(0xbdbac3), 1.6);
    }
    p.Rect(0, pavement + 70, scene.width, 12);
    p.Fill(Colour::Hex(0xa9a6b0));
    VerticalGradient(cr, 0, pavement + 82, scene.width, scene.height, Colour::Hex(0x5c6170),
        Colour::Hex(0x4c505d));
    // Halfway down the road, which begins below the 70 pixels of pavement and the 12 of kerb. The
    // dashes are 80 long and start every 140, leaving gaps of 60.
    const double middle = (pavement + 82 + scene.height) / 2;
    for (double x = 20; x < scene.width; x += 140) {
        p.RoundRect(x, middle - 5, 80, 10, 4);
        p.Plain(Colour::Hex(0xf3f0e6));
    }
}

void DrawFarm(cairo_t* cr, const Scene& scene)
{
    const Backdrop& b = scene.backdrop;
    Sky(cr, scene);
    Hills(cr, scene, b.horizon - 30, 24, b.horizon + 30, Colour::Hex(0xb5d98a), b.detail);
    Ground(cr, scene, b.horizon);
    // Crop rows running towards the horizon in the field's far half.
    const double fieldBottom = b.horizon + 120;
    // The clip keeps the crop rows inside the field. The restore below has to undo it, or the
    // grass and whatever is drawn later would be cut to the field as well.
    cairo_save(cr);
    cairo_rectangle(cr, 0, b.horizon, scene.width, fieldBottom - b.horizon);
    cairo_clip(cr);
    VerticalGradient(
        cr, 0, b.horizon, scene.width, fieldBottom, Colour::Hex(0xe9cf6e), Colour::Hex(0xd9b553));
    const double vanishX = scene.width * (b.variant % 2 ? 0.3 : 0.7);
    // The lines stand 6 pixels apart at the horizon and 70 at the field's near edge, so they
    // spread from one point 11.25 pixels above the horizon at vanishX, as parallel rows do in
    // perspective.
    for (int i = -20; i <= 30; ++i) {
        cairo_move_to(cr, vanishX + i * 6, b.horizon);
        cairo_line_to(cr, vanishX + i * 70, fieldBottom);
    }
    Source(cr, Colour::Hex(0xc79e3e));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, fieldBottom);
    cairo_line_to(cr, scene.width, fieldBottom);
    Source(cr, Painter::OutlineOf(b.ground).WithAlpha(0.5));
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    GrassTufts(cr, scene, 40, b.ground.Darker(0.25));
}

void DrawUnderwater(cairo_t* cr, const Scene& scene)
{
    const Backdrop& b = scene.backdrop;
    VerticalGradient(cr, 0, 0, scene.width, scene.height, b.sky, b.skyLow);
    Random random(b.detail);
    // Shafts of light, 60 wide at the surface and 100 where they end, leaning right. They are
    // nearly clear, so they brighten where they cross.
    for (int i = 0; i < 5; ++i) {
        const double x = random.Uniform(0, scene.width);
        cairo_new_path(cr);
        cairo_move_to(cr, x - 30, 0);
        cairo_line_to(cr, x + 30, 0);
        cairo_line_to(cr, x + 160, scene.height * 0.8);
        cairo_line_to(cr, x + 60, scene.height * 0.8);
        cairo_close_path(cr);
        Source(cr, Colour{1, 1, 1, 0.07});
        cairo_fill(cr);
    }
    // Without an outline the far ridge stays a soft silhouette behind the outlined sea floor.
    Hills(cr, scene, b.horizon - 60, 40, scene.height, b.skyLow.Darker(0.25), b.detail, false);
    Hills(cr, scene, b.horizon, 14, scene.height, b.ground, b.detail + 5);
    // Begins below the lowest dip of the sea floor's crest, horizon + 14, and in the colour the
    // hills were just filled with, so no seam shows.
    VerticalGradient(cr, 0, b.horizon + 30, scene.width, scene.height, b.ground, b.groundLow);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 16; ++i) {
        // Uses the generator that placed the shafts, so changing their number moves the ripples
        // too.
        const double y = random.Uniform(b.horizon + 30, scene.height - 10);
        const double x = random.Uniform(0, scene.width);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + 15, y - 5, x + 30, y - 5, x + 45, y);
        Source(cr, b.ground.Darker(0.15));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

void DrawSpace(cairo_t* cr, const Scene& scene)
{
    const Backdrop& b = scene.backdrop;
    VerticalGradient(cr, 0, 0, scene.width, scene.height, b.sky, b.skyLow);
    Random random(b.detail);
    Painter p(cr, 1);
    for (int i = 0; i < 3; ++i) {
        const double x = random.Uniform(0, scene.width), y = random.Uniform(0, b.horizon);
        // The scaled coordinates stretch a unit circle into an ellipse. Without the restore, the
        // stars and the ground would be drawn in the glow's coordinates.
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, random.Uniform(180, 300), random.Uniform(80, 140));
        cairo_pattern_t* glow = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
        const Colour c = i % 2 ? Colour::Hex(0xc070e0) : Colour::Hex(0x4fa0e0);
        cairo_pattern_add_color_stop_rgba(glow, 0, c.r, c.g, c.b, 0.22);
        // Alpha reaches 0 at radius 1, where the arc ends, so the glow has no visible edge.
        cairo_pattern_add_color_stop_rgba(glow, 1, c.r, c.g, c.b, 0);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_set_source(cr, glow);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
        cairo_restore(cr);
    }
    for (int i = 0; i < 160; ++i) {
        // Stars go down to horizon + 40, past the lowest dip of the moon's crest at horizon + 18,
        // so no empty strip is left above it; the ground painted next hides the surplus.
        p.Circle(random.Uniform(0, scene.width), random.Uniform(0, b.horizon + 40),
            random.Uniform(0.8, 2.2));
        p.Plain(Colour{1, 1, 1, random.Uniform(0.5, 1)});
    }
    // The moon's surface the scene stands on.
    Hills(cr, scene, b.horizon, 18, scene.height, b.ground, b.detail + 3);
    // Only a tint over the hills' own fill: clear just below the crest, 0.6 opaque at the bottom.
    VerticalGradient(cr, 0, b.horizon + 20, scene.width, scene.height, b.ground.WithAlpha(0),
        b.groundLow.WithAlpha(0.6));
    for (int i = 0; i < 9; ++i) {
        const double x = random.Uniform(0, scene.width);
        const double y = random.Uniform(b.horizon + 40, scene.height - 20);
        // The factor grows with nearness, reaching 1.6 at the bottom edge. With horizon 400 and
        // height 800, a crater at y = 600 is scaled by 0.6 + 200 / 400 = 1.1.
        const double r
            = random.Uniform(14, 30) * (0.6 + (y - b.horizon) / (scene.height - b.horizon));
        p.Ellipse(x, y, r, r * 0.35);
        p.Flat(b.ground.Darker(0.15));
        p.Ellipse(x, y + r * 0.06, r * 0.8, r * 0.25);
        p.Plain(b.ground.Darker(0.25));
    }
}

void DrawLivingRoom(cairo_t* cr, const Scene& scene)
{
    const Backdrop& b = scene.backdrop;
    Painter p(cr, 1);
    p.Rect(0, 0, scene.width, b.horizon);
    p.Plain(b.wall);
    for (double x = 0; x < scene.width; x += 60) {
        // Variant 1 gets stripes half as wide as their spacing; the others get thin lines.
        p.Rect(x, 0, b.variant == 1 ? 30 : 6, b.horizon);
        p.Plain(b.wall.Darker(0.06));
    }
    p.Rect(0, b.horizon - 20, scene.width, 24);
    p.Fill(palette::White);
    VerticalGradient(cr, 0, b.horizon + 4, scene.width, scene.height, b.ground, b.groundLow);
    Random random(b.detail);
    for (double y = b.horizon + 4; y < scene.height; y += 34) {
        p.Line(0, y, scene.width, y, b.ground.Darker(0.2), 1.4);
        // The joints start and step at random in each row, so they do not line up from board to
        // board.
        for (double x = random.Uniform(0, 200); x < scene.width; x += random.Uniform(180, 320)) {
            p.Line(x, y, x, y + 34, b.ground.Darker(0.2), 1.4);
        }
    }
    p.Ellipse(scene.width * 0.5, b.horizon + 120, 360, 70);
    p.Flat(b.trim);
    p.Ellipse(scene.width * 0.5, b.horizon + 120, 310, 52);
    p.Stroke(b.trim.Lighter(0.35), 5);
}

void DrawForest(cairo_t* cr, const Scene& scene)
{
    const Backdrop& b = scene.backdrop;
    Sky(cr, scene);
    Random random(b.detail);
    // Two rows of far trees, bluer with distance.
    for (int row = 0; row < 2; ++row) {
        const Colour tone = row == 0 ? Colour::Hex(0x8fc7a8) : Colour::Hex(0x62ad7c);
        // The front row stands 20 lower and its trees are 20 shorter. Tips thus lie 100 to 180
        // above the horizon in the back row and 60 to 140 in the front one, which keeps the back
        // row in view.
        const double base = b.horizon + 10 + row * 20;
        for (double x = -30 + row * 25; x < scene.width + 30; x += random.Uniform(36, 60)) {
            const double h = random.Uniform(110, 190) - row * 20;
            // Half the base, so a tree is 0.6 * h wide. In the back row that is at least 66
            // against steps of at most 60, so neighbours overlap.
            const double w = h * 0.3;
            cairo_new_path(cr);
            cairo_move_to(cr, x - w, base);
            cairo_line_to(cr, x, base - h);
            cairo_line_to(cr, x + w, base);
            cairo_close_path(cr);
            Source(cr, tone);
            cairo_fill_preserve(cr);
            Source(cr, Painter::OutlineOf(tone).WithAlpha(0.35));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
    }
    Ground(cr, scene, b.horizon + 30);
    // The path's tip reaches up to horizon + 4, above the edge of the ground, so it has to follow
    // the trees to lie over them.
    Path(cr, scene, Colour::Hex(0xd7b98a));
    GrassTufts(cr, scene, 80, b.ground.Darker(0.25));
}

void DrawHarbour(cairo_t* cr, const Scene& scene)
{
    const Backdrop& b = scene.backdrop;
    Sky(cr, scene);
    Hills(cr, scene, b.horizon - 16, 18, b.horizon + 10, Colour::Hex(0x9fc98a), b.detail);
    const double pier = scene.height - 130;
    // Reaches 20 pixels under the deck, so no gap opens along the pier's edge.
    Water(cr, scene, b.horizon, pier + 20, Colour::Hex(0x4aa6da), Colour::Hex(0x2a7fc0), 7);
    Painter p(cr, 1);
    // The boardwalk in the foreground, with its posts going into the water.
    for (double x = 30; x < scene.width; x += 180) {
        p.Rect(x, pier - 10, 18, 150);
        p.Fill(palette::DarkWood);
    }
    // Covers the posts from `pier` down, so it has to follow them. It runs 4 pixels past the left,
    // right and bottom edges of the canvas.
    p.Rect(-4, pier, scene.width + 8, scene.height - pier + 4);
    p.Fill(palette::Wood);
    for (double y = pier + 22; y < scene.height; y += 22) {
        p.Line(0, y, scene.width, y, palette::DarkWood.WithAlpha(0.55), 1.6);
    }
    p.Rect(-4, pier - 6, scene.width + 8, 10);
    p.Fill(palette::DarkWood);
}

} // namespace

const char* Themes::Name(Theme theme)
{
    // Theme::Count, or a value beyond it, throws std::out_of_range instead of reading past the
    // array.
    return Names.at(static_cast<size_t>(theme));
}

// Compares exactly, case included. An unknown name gives Theme::Count, which callers have to test
// for, as ContentBuild::ReadRecipes does; handing it on to Name would throw.
Theme Themes::ByName(const std::string& name)
{
    for (size_t i = 0; i < Names.size(); ++i) {
        if (name == Names[i]) {
            return static_cast<Theme>(i);
        }
    }
    return Theme::Count;
}

// Random details are seeded from the scene's `detail`, so one scene gives the same backdrop each
// time. The context is not saved here: source, line width and line cap stay as last set, and later
// drawing has to choose its own.
void Themes::DrawBackdrop(cairo_t* cr, const Scene& scene)
{
    switch (scene.theme) {
    case Theme::Park:
        DrawPark(cr, scene);
        break;
    case Theme::Beach:
        DrawBeach(cr, scene);
        break;
    case Theme::Kitchen:
        DrawKitchen(cr, scene);
        break;
    case Theme::Street:
        DrawStreet(cr, scene);
        break;
    case Theme::Farm:
        DrawFarm(cr, scene);
        break;
    case Theme::Underwater:
        DrawUnderwater(cr, scene);
        break;
    case Theme::Space:
        DrawSpace(cr, scene);
        break;
    case Theme::LivingRoom:
        DrawLivingRoom(cr, scene);
        break;
    case Theme::Forest:
        DrawForest(cr, scene);
        break;
    case Theme::Harbour:
        DrawHarbour(cr, scene);
        break;
    // Draws nothing. With no default case, a compiler that checks switches over enums can point
    // out a theme without a backdrop.
    case Theme::Count:
        break;
    }
}

} // namespace vistrel::levelgen
