// Outdoor, town and harbour props: park furniture, beach toys, boats and harbour gear,
// houses, vehicles, street furniture, facades, farm buildings and machines, and the
// sea floor's treasure and bubbles.

#include "tools/levelgen/Palette.h"
#include "tools/levelgen/PropArt.h"
#include "tools/levelgen/Random.h"

#include <cmath>

namespace vistrel::levelgen::art {

namespace {

// Half the width of a stretchable prop: 0.7 at stretch 1 gives 35, so a building is 70 wide and
// 100 high, and 3.0 gives a fence 300 long. The unnamed namespace keeps this private to the source
// file, so it doesn't clash with the function of the same name in PropArtHome.cpp; a new formula
// has to go into both.
double HalfWidth(const Prop& prop, double aspect)
{
    return 50 * aspect * prop.stretch;
}

// The position is the wheel's centre, so a wheel that touches the ground needs y = -r, as the
// car's do with -16 and 16.
void Wheel(Painter& p, double x, double y, double r)
{
    p.Circle(x, y, r);
    p.Fill(palette::Charcoal);
    p.Circle(x, y, r * 0.5);
    p.Fill(palette::Grey.Lighter(0.3));
    p.Circle(x, y, r * 0.18);
    p.Plain(palette::Charcoal);
}

// The position is the top left corner. The glint is a slanted strip placed by fractions of the
// pane, so it scales with any size: on a pane 34 by 30 it is 6.8 wide and leans 13.6 to the right
// over a height of 21.
void Pane(Painter& p, double x, double y, double w, double h, double r = 3)
{
    p.RoundRect(x, y, w, h, r);
    p.Fill(palette::Glass);
    p.Poly({x + w * 0.15, y + h * 0.85, x + w * 0.55, y + h * 0.15, x + w * 0.75, y + h * 0.15,
        x + w * 0.35, y + h * 0.85});
    p.Plain(Colour{1, 1, 1, 0.45});
}

} // namespace

void DrawBench(Painter& p, const Prop& prop)
{
    const Colour slats = prop.colour;
    p.Shadow(0, 0, 96, 7);
    for (double x : {-74.0, 74.0}) {
        p.RoundRect(x - 5, -44, 10, 44, 3);
        p.Fill(palette::Charcoal);
    }
    // Variant 0 has a backrest; other values leave a plain seat. Its posts end at -40 and the
    // seat, painted later from -50, covers their feet.
    if (prop.variant == 0) {
        for (double x : {-70.0, 70.0}) {
            p.RoundRect(x - 4, -92, 8, 52, 3);
            p.Fill(palette::Charcoal);
        }
        for (int i = 0; i < 2; ++i) {
            p.RoundRect(-92, -90 + i * 20, 184, 14, 4);
            p.Fill(slats);
        }
    }
    p.RoundRect(-96, -50, 192, 12, 4);
    p.Fill(slats);
    // The darker strip overlaps the seat by 2 and reads as its front edge.
    p.RoundRect(-96, -40, 192, 10, 4);
    p.Fill(slats.Darker(0.12));
}

void DrawLampPost(Painter& p, const Prop& prop)
{
    const Colour metal = prop.colour;
    p.Shadow(0, 0, 18, 4);
    p.RoundRect(-10, -10, 20, 10, 3);
    p.Fill(metal);
    p.Rect(-3, -80, 6, 72);
    p.Fill(metal);
    // Both heads join the post at y = -80. The lantern gets a bar across the joint and the globe a
    // collar, each painted last to cover the place where head and post meet.
    if (prop.variant == 1) {
        p.Poly({-12, -80, 12, -80, 8, -96, -8, -96});
        p.Fill(palette::Yellow.Lighter(0.3));
        p.Poly({-14, -96, 14, -96, 0, -104});
        p.Fill(metal);
        p.Rect(-14, -82, 28, 4);
        p.Fill(metal);
    } else {
        p.Circle(0, -90, 12);
        p.Ball(palette::Yellow.Lighter(0.4));
        p.RoundRect(-7, -80, 14, 5, 2);
        p.Fill(metal);
    }
}

void DrawBin(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 30, 5);
    p.Poly({-24, -80, 24, -80, 20, 0, -20, 0});
    p.Fill(prop.colour);
    for (int i = -1; i <= 1; ++i) {
        // The grooves lean in from 10 to 9 on their way down because the sides taper too, from 24
        // to 20.
        p.Line(i * 10, -70, i * 9, -10, Painter::OutlineOf(prop.colour).WithAlpha(0.5), 1.6);
    }
    p.RoundRect(-28, -90, 56, 12, 4);
    p.Fill(prop.colour.Darker(0.1));
    p.RoundRect(-8, -96, 16, 7, 3);
    p.Fill(prop.colour.Darker(0.1));
}

// Lays a white ball, clips to the same circle, paints the pattern, and adds outline and shine
// after the clip is gone. The pattern can therefore overshoot the edge, and any new pattern
// belongs between Clip and Unclip.
void DrawBall(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 44, 6);
    const double cy = -48, r = 46;
    p.Circle(0, cy, r);
    p.Ball(palette::White);
    p.Circle(0, cy, r);
    p.Clip();
    if (prop.variant == 1) {
        p.Rect(-r, cy - 8, 2 * r, 16);
        p.Plain(prop.colour);
        p.Rect(-r, cy - 28, 2 * r, 8);
        p.Plain(prop.accent);
        p.Rect(-r, cy + 20, 2 * r, 8);
        p.Plain(prop.accent);
    } else {
        for (int i = 0; i < 3; ++i) {
            // Three wedges, each 1 radian wide and a third of a turn apart, the first pointing up.
            // White gaps of about 1.09 radians stay between them.
            const double a = i * 2 * M_PI / 3 - M_PI / 2;
            // The wedge needs a fresh path that starts at the centre: the arc then joins itself to
            // that point with a straight line, and closing the path adds the other side. The
            // radius goes 2 past the ball so the clip decides the edge.
            cairo_new_path(p.Cairo());
            cairo_move_to(p.Cairo(), 0, cy);
            cairo_arc(p.Cairo(), 0, cy, r + 2, a - 0.5, a + 0.5);
            cairo_close_path(p.Cairo());
            p.Plain(
                (i == 0 ? prop.colour : (i == 1 ? prop.accent : palette::Yellow)).WithAlpha(0.95));
        }
    }
    p.Unclip();
    p.Circle(0, cy, r);
    p.Outline(palette::Grey);
    p.Shine(-16, cy - 20, 10, 6);
}

void DrawUmbrella(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 44, 6);
    p.Line(0, 0, 0, -82, palette::White.Darker(0.15), 4);
    p.MoveTo(-64, -66);
    p.CurveTo(-60, -100, 60, -100, 64, -66);
    // The dome has been drawn from left to right, so the hem goes back from right to left in four
    // scallops. Their start points are x = 64, 32, 0 and -32, and the last one ends at -64, where
    // the path began.
    for (int i = 0; i < 4; ++i) {
        const double x0 = 64 - i * 32;
        p.CurveTo(x0 - 8, -72, x0 - 24, -72, x0 - 32, -66);
    }
    p.Close();
    p.Fill(prop.colour);
    // Every other panel in the accent colour.
    for (int i = 0; i < 4; i += 2) {
        // These panels start at x = -64 and x = 0. Their hem uses the same control points as the
        // canopy's scallops, taken in the other direction, so the edges coincide; change both
        // together. The panels meet at -92, where the knob hides their tips.
        const double x0 = -64 + i * 32;
        p.MoveTo(0, -92);
        p.LineTo(x0, -66);
        p.CurveTo(x0 + 8, -72, x0 + 24, -72, x0 + 32, -66);
        p.Close();
        p.Fill(prop.accent);
    }
    p.Circle(0, -93, 4);
    p.Flat(prop.accent);
}

void DrawBucket(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 40, 5);
    // The handle goes first, so the rim, which spans -72 to -60, covers both of its ends at -66.
    p.MoveTo(-30, -66);
    p.CurveTo(-30, -104, 30, -104, 30, -66);
    p.Stroke(Painter::OutlineOf(prop.colour), 3.2);
    p.Poly({-38, -66, 38, -66, 30, 0, -30, 0});
    p.Fill(prop.colour);
    p.RoundRect(-42, -72, 84, 12, 4);
    p.Fill(prop.colour.Lighter(0.1));
    p.Ellipse(0, -36, 10, 8);
    p.Plain(prop.accent);
}

void DrawSpade(Painter& p, const Prop& prop)
{
    cairo_save(p.Cairo());
    // Leans the spade by about 16 degrees. The blade's tip is at the origin, the centre of the
    // turn, so it stays on the ground. The restore at the end keeps the tilt from reaching later
    // drawing.
    cairo_rotate(p.Cairo(), 0.28);
    p.RoundRect(-4, -100, 8, 60, 3);
    p.Fill(palette::Wood);
    p.RoundRect(-11, -104, 22, 8, 4);
    p.Fill(prop.colour);
    p.MoveTo(-18, -44);
    p.LineTo(18, -44);
    p.CurveTo(18, -16, 10, -4, 0, 0);
    p.CurveTo(-10, -4, -18, -16, -18, -44);
    p.Close();
    p.Fill(prop.colour);
    cairo_restore(p.Cairo());
}

void DrawSandcastle(Painter& p, const Prop& prop)
{
    const Colour sand = Colour::Hex(0xe9c27d);
    p.Shadow(0, 0, 66, 6);
    // Draws a tower centred on x and standing on y = 0, with three battlements on top and a small
    // window. Each battlement is a fifth of the width and they start two fifths apart, so a tower
    // 34 wide has them at offsets 0, 13.6 and 27.2, and the last ends flush with the wall.
    auto tower = [&](double x, double w, double h) {
        p.Rect(x - w / 2, -h, w, h);
        p.Fill(sand);
        for (int k = 0; k < 3; ++k) {
            p.Rect(x - w / 2 + k * w / 2.5, -h - 8, w / 5, 8);
            p.Fill(sand);
        }
        p.RoundRect(x - 4, -h + 12, 8, 10, 4);
        p.Plain(sand.Darker(0.3));
    };
    p.Rect(-60, -40, 120, 40);
    p.Fill(sand);
    if (prop.variant == 1) {
        tower(-38, 26, 62);
        tower(38, 26, 62);
    }
    // The main tower comes after the side towers and the wall so that it stands in front. The
    // flagpole starts at -88, the top of its battlements, and x = 0 falls on the middle one.
    tower(0, 34, 80);
    p.Line(0, -88, 0, -104, palette::Charcoal, 1.6);
    p.Poly({0, -104, 16, -99, 0, -94});
    p.Flat(prop.colour);
    p.MoveTo(-10, 0);
    p.LineTo(-10, -14);
    p.CurveTo(-10, -24, 10, -24, 10, -14);
    p.LineTo(10, 0);
    p.Close();
    p.Plain(sand.Darker(0.3));
}

// The towel is a parallelogram whose far edge is shifted 20 to the right, so that it seems to lie
// flat. The shape is laid twice, once to paint and once to clip the stripes.
void DrawTowel(Painter& p, const Prop& prop)
{
    const double w = HalfWidth(prop, 2.4);
    p.Poly({-w + 20, -40, w, -40, w - 20, 0, -w, 0});
    p.Flat(prop.colour);
    p.Poly({-w + 20, -40, w, -40, w - 20, 0, -w, 0});
    p.Clip();
    for (int i = 0; i < 3; ++i) {
        const double x = -w * 0.6 + i * w * 0.6;
        // Moving the top by 10 one way and the bottom by 10 the other gives a stripe the same 20
        // unit slant as the towel's sides. A different slant has to be changed here too.
        p.Poly({x - 8 + 10, -40, x + 8 + 10, -40, x + 8 - 10, 0, x - 8 - 10, 0});
        p.Plain(prop.accent);
    }
    p.Unclip();
}

void DrawLifebuoy(Painter& p, const Prop& prop)
{
    const double cy = -50;
    cairo_t* cr = p.Cairo();
    // Eight sectors of 45 degrees in turn, prop.colour for the even ones and white for the odd
    // ones.
    for (int i = 0; i < 8; ++i) {
        const double a0 = i * M_PI / 4, a1 = a0 + M_PI / 4;
        cairo_new_path(cr);
        cairo_arc(cr, 0, cy, 48, a0, a1);
        // The inner arc has to run backwards to come back to where the sector started. A plain
        // cairo_arc with a smaller end angle would add a full turn and go the long way round.
        cairo_arc_negative(cr, 0, cy, 26, a1, a0);
        cairo_close_path(cr);
        p.Plain(i % 2 ? palette::White : prop.colour);
    }
    p.Circle(0, cy, 48);
    p.Outline(prop.colour);
    p.Circle(0, cy, 26);
    p.Outline(prop.colour);
    p.Shine(-20, cy - 26, 10, 5, 0.5);
}

// The hull is painted after mast and sails and covers the mast's foot, which ends at -22, below
// the hull's top edge at -26. The large sail takes prop.colour, while prop.accent colours the hull
// and the pennant. The sails keep 4 units clear of the mast's centre line on each side.
void DrawSailboat(Painter& p, const Prop& prop)
{
    p.Line(0, -22, 0, -100, palette::DarkWood, 3);
    p.MoveTo(4, -96);
    p.CurveTo(30, -70, 40, -40, 42, -30);
    p.LineTo(4, -30);
    p.Close();
    p.Fill(prop.colour);
    p.MoveTo(-4, -86);
    p.CurveTo(-20, -60, -28, -44, -30, -32);
    p.LineTo(-4, -32);
    p.Close();
    p.Fill(palette::White);
    p.Poly({0, -100, 14, -96, 0, -92});
    p.Flat(prop.accent);
    p.MoveTo(-52, -26);
    p.LineTo(52, -26);
    p.CurveTo(44, -4, 30, 0, 0, 0);
    p.CurveTo(-30, 0, -44, -4, -52, -26);
    p.Close();
    p.Fill(prop.accent);
    p.Rect(-48, -22, 96, 5);
    p.Plain(palette::White.WithAlpha(0.8));
}

// Whatever stands on the deck is drawn before the hull, whose top edge rises from -40 at the left
// to -44 at the right. Cabin and wheelhouse reach down to -32 and the mast to -36, so the hull
// hides their lower ends. The width is fixed, so stretch has no effect here.
void DrawBoat(Painter& p, const Prop& prop)
{
    const double w = 88;
    if (prop.variant == 1) {
        // Motorboat with a cabin.
        p.RoundRect(-30, -62, 46, 30, 6);
        p.Fill(palette::White);
        Pane(p, -24, -56, 14, 14);
        Pane(p, -4, -56, 14, 14);
        p.Rect(-38, -66, 60, 6);
        p.Fill(prop.accent);
    } else if (prop.variant == 2) {
        // Fishing boat: a wheelhouse and a mast with a flag.
        p.Line(30, -36, 30, -96, palette::DarkWood, 3);
        p.Poly({30, -96, 50, -90, 30, -84});
        p.Flat(prop.accent);
        p.RoundRect(-40, -72, 36, 40, 4);
        p.Fill(palette::Cream);
        Pane(p, -34, -64, 24, 14);
        p.Poly({-46, -72, 2, -72, -4, -80, -40, -80});
        p.Fill(prop.accent);
    } else {
        // Rowing boat with oars.
        p.Line(-30, -30, -60, -8, palette::Wood, 3);
        p.Line(30, -30, 60, -8, palette::Wood, 3);
    }
    p.MoveTo(-w, -40);
    p.LineTo(w, -44);
    p.CurveTo(w - 10, -10, w - 30, 0, 0, 0);
    p.CurveTo(-50, 0, -w + 6, -10, -w, -40);
    p.Close();
    p.Fill(prop.colour);
    p.MoveTo(-w + 4, -34);
    // The stripe rises to the right as the deck does, staying 6 to 7 units below it.
    p.LineTo(w - 2, -37);
    p.Stroke(palette::White.WithAlpha(0.85), 3.2);
    p.Circle(w - 28, -24, 4);
    p.Flat(palette::White);
}

void DrawLighthouse(Painter& p, const Prop& prop)
{
    const Colour stripe = prop.colour;
    // The same tapering outline is laid three times: to fill the tower, to clip the bands, and to
    // redraw the edge the bands have painted over. All three have to match.
    p.Poly({-22, 0, 22, 0, 14, -74, -14, -74});
    p.Fill(palette::White);
    p.Poly({-22, 0, 22, 0, 14, -74, -14, -74});
    p.Clip();
    for (int i = 0; i < 3; ++i) {
        // The bands are plain rectangles wider than the tower, and the clip gives them its slope.
        // They are 12 high and start 24 apart, at -16, -40 and -64, which leaves white of equal
        // height between them.
        p.Rect(-30, -16 - i * 24, 60, 12);
        p.Plain(stripe);
    }
    p.Unclip();
    p.Poly({-22, 0, 22, 0, 14, -74, -14, -74});
    p.Outline(palette::Grey);
    // The gallery overlaps the tower's top by 2 and hides the join; lantern and roof stack up from
    // there.
    p.RoundRect(-20, -80, 40, 8, 2);
    p.Fill(palette::Charcoal);
    p.Rect(-12, -94, 24, 14);
    p.Fill(palette::Yellow.Lighter(0.3));
    p.Poly({-16, -94, 16, -94, 0, -106});
    p.Fill(stripe);
    p.RoundRect(-5, -20, 10, 16, 5);
    p.Fill(palette::DarkWood);
}

void DrawBuoy(Painter& p, const Prop& prop)
{
    p.Line(0, -56, 0, -94, palette::Charcoal, 2.4);
    p.Circle(0, -96, 5);
    p.Ball(palette::Yellow);
    p.MoveTo(-26, -16);
    p.LineTo(-16, -62);
    p.LineTo(16, -62);
    p.LineTo(26, -16);
    p.Close();
    p.Fill(prop.colour);
    p.Rect(-20, -44, 40, 10);
    p.Plain(palette::White);
    // The float is painted last, over the straight lower edge of the body at y = -16.
    p.Ellipse(0, -12, 30, 10);
    p.Fill(prop.colour.Darker(0.1));
}

void DrawCrate(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 54, 6);
    p.Rect(-48, -92, 96, 92);
    p.Fill(prop.colour);
    // Three lines at -69, -46 and -23 split the height of 92 into four planks of 23.
    for (int i = 1; i < 4; ++i) {
        p.Line(-46, -92 + i * 23, 46, -92 + i * 23, Painter::OutlineOf(prop.colour).WithAlpha(0.5),
            1.4);
    }
    // The brace's ends are cut so that its corners lie on the crate's edges and nothing sticks
    // out. It covers part of the edge line, which is why the outline is drawn again afterwards.
    p.Poly({-48, -84, -40, -92, 48, -8, 40, 0});
    p.Fill(prop.colour.Lighter(0.08));
    p.Rect(-48, -92, 96, 92);
    p.Outline(prop.colour);
}

// The sides bulge from 32 at top and bottom to 41 halfway. At the hoops' heights, -80 and -16, the
// side is at 37, so hoops that end at 38 just wrap around it; a fatter barrel needs longer hoops.
// Hoops sag and staves bow outwards to suggest a round body.
void DrawBarrel(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 44, 6);
    p.MoveTo(-32, -96);
    p.CurveTo(-44, -64, -44, -32, -32, 0);
    p.LineTo(32, 0);
    p.CurveTo(44, -32, 44, -64, 32, -96);
    p.Close();
    p.Fill(prop.colour);
    for (double y : {-80.0, -16.0}) {
        p.MoveTo(-38, y);
        p.CurveTo(-20, y + 5, 20, y + 5, 38, y);
        p.Stroke(palette::Charcoal, 3.4);
    }
    for (int i = -1; i <= 1; ++i) {
        p.MoveTo(i * 14, -94);
        p.CurveTo(i * 19, -64, i * 19, -32, i * 14, -2);
        p.Stroke(Painter::OutlineOf(prop.colour).WithAlpha(0.5), 1.4);
    }
    p.Ellipse(0, -96, 32, 6);
    p.Fill(prop.colour.Lighter(0.15));
}

// Strokes both parts in the dark, wider pass first and then both in metal. Finishing one part
// before starting the other would leave a dark line across the place where shank and arms join.
// Each curve therefore appears twice, and the two copies have to match.
void DrawAnchor(Painter& p, const Prop& prop)
{
    const Colour metal = prop.colour;
    const double w = p.Pixels(8);
    p.MoveTo(0, -80);
    p.LineTo(0, -8);
    p.Stroke(Painter::OutlineOf(metal), w + 2 * p.OutlinePixels());
    p.MoveTo(-40, -36);
    p.CurveTo(-36, -6, -10, -4, 0, -6);
    p.CurveTo(10, -4, 36, -6, 40, -36);
    p.Stroke(Painter::OutlineOf(metal), w + 2 * p.OutlinePixels());
    p.MoveTo(0, -80);
    p.LineTo(0, -8);
    p.Stroke(metal, w);
    p.MoveTo(-40, -36);
    p.CurveTo(-36, -6, -10, -4, 0, -6);
    p.CurveTo(10, -4, 36, -6, 40, -36);
    p.Stroke(metal, w);
    p.Poly({-46, -30, -40, -46, -32, -32});
    p.Fill(metal);
    p.Poly({46, -30, 40, -46, 32, -32});
    p.Fill(metal);
    // The crossbar and ring come last and cover the upper end of the shank.
    p.RoundRect(-22, -76, 44, 8, 3);
    p.Fill(metal);
    p.Circle(0, -88, 9);
    p.Fill(metal);
}

void DrawHouse(Painter& p, const Prop& prop)
{
    // On this prop the main colour goes to the roof and the accent to the walls.
    const Colour wall = prop.accent, roof = prop.colour;
    p.Shadow(0, 0, 58, 5);
    p.Rect(-44, -60, 88, 60);
    p.Fill(wall);
    if (prop.variant == 1) {
        p.Poly({-52, -58, -52, -78, 0, -100, 52, -78, 52, -58});
    } else {
        // The roof starts at -58, 2 below the top of the wall, so no gap opens between them, and
        // it overhangs the wall by 10 on each side.
        p.Poly({-54, -58, 0, -100, 54, -58});
    }
    p.Fill(roof);
    p.Rect(22, -100, 12, 24);
    p.Fill(roof.Darker(0.2));
    p.RoundRect(-10, -34, 20, 34, 3);
    p.Fill(palette::DarkWood);
    Pane(p, -36, -46, 18, 18);
    Pane(p, 18, -46, 18, 18);
}

// The pole stands at x = -26 so that pole and cloth together sit around the middle of the box. Top
// and bottom edge have waves of their own.
void DrawFlag(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 10, 3);
    p.Line(-26, 0, -26, -100, palette::Grey.Darker(0.2), 3);
    p.Circle(-26, -100, 3.5);
    p.Flat(palette::Gold);
    p.MoveTo(-24, -96);
    p.CurveTo(-6, -104, 10, -88, 30, -94);
    p.LineTo(30, -62);
    p.CurveTo(10, -56, -6, -72, -24, -64);
    p.Close();
    p.Fill(prop.colour);
    // The stripe's upper edge is the flag's top edge moved down by 12, and its lower edge is the
    // flag's bottom edge moved up by 12, so it follows the waves. If the cloth changes, shift
    // these points too.
    p.MoveTo(-24, -84);
    p.CurveTo(-6, -92, 10, -76, 30, -82);
    p.LineTo(30, -74);
    p.CurveTo(10, -68, -6, -84, -24, -76);
    p.Close();
    p.Plain(prop.accent);
}

// The car faces right, with its yellow light there and the red one at the left. The cabin reaches
// down to -50 and the lower body, drawn after it, starts at -56 and hides the join. The windows
// end at -56 or above, so the body doesn't cut into them.
void DrawCar(Painter& p, const Prop& prop)
{
    const Colour body = prop.colour;
    p.Shadow(0, 0, 96, 7);
    if (prop.variant == 1) {
        // Hatchback: the roof runs to the back.
        p.RoundPoly({-84, -50, -76, -96, 30, -96, 58, -52}, 10);
    } else {
        p.RoundPoly({-56, -50, -40, -94, 28, -94, 52, -50}, 10);
    }
    p.Fill(body);
    if (prop.variant == 1) {
        Pane(p, -72, -88, 48, 30);
        Pane(p, -16, -88, 40, 30);
    } else {
        Pane(p, -42, -86, 34, 30);
        Pane(p, 0, -86, 34, 30);
    }
    p.RoundRect(-96, -56, 192, 40, 14);
    p.Fill(body);
    p.RoundRect(84, -48, 10, 10, 3);
    p.Flat(palette::Yellow);
    p.RoundRect(-94, -48, 8, 10, 3);
    p.Flat(palette::Red);
    p.Line(-6, -46, 6, -46, Painter::OutlineOf(body), 2.4);
    Wheel(p, -58, -16, 16);
    Wheel(p, 58, -16, 16);
}

void DrawBus(Painter& p, const Prop& prop)
{
    const Colour body = prop.colour;
    p.Shadow(0, 0, 126, 7);
    p.RoundRect(-128, -96, 256, 82, 14);
    p.Fill(body);
    for (int i = 0; i < 5; ++i) {
        // Windows 34 wide at a pitch of 42: the first starts at -118 and the fifth ends at 84,
        // leaving 10 units before the door at 94. A sixth would run into the door.
        Pane(p, -118 + i * 42, -86, 34, 30);
    }
    p.RoundRect(94, -86, 28, 66, 4);
    p.Fill(palette::Glass);
    p.Rect(-128, -46, 256, 8);
    p.Plain(prop.accent);
    p.RoundRect(118, -34, 8, 10, 3);
    p.Flat(palette::Yellow);
    Wheel(p, -80, -14, 16);
    Wheel(p, 78, -14, 16);
}

void DrawTrafficLight(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 14, 4);
    p.Rect(-3, -64, 6, 64);
    p.Fill(palette::Charcoal);
    p.RoundRect(-15, -104, 30, 56, 7);
    p.Fill(prop.colour);
    const Colour lamps[] = {palette::Red, palette::Yellow, palette::Green};
    for (int i = 0; i < 3; ++i) {
        p.Circle(0, -94 + i * 18, 7);
        // The variant is the index of the lit lamp: 0 red, 1 yellow, 2 green. Any other value
        // leaves all three dark.
        if (i == prop.variant) {
            p.Ball(lamps[i].Lighter(0.2));
        } else {
            p.Flat(lamps[i].Darker(0.6));
        }
    }
}

void DrawHydrant(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 32, 5);
    p.RoundRect(-26, -10, 52, 10, 3);
    p.Fill(prop.colour.Darker(0.1));
    p.RoundRect(-20, -74, 40, 66, 8);
    p.Fill(prop.colour);
    // One bar, 64 wide across a column of 40, gives an outlet sticking out 12 on both sides. The
    // bolt drawn at the end sits at its centre height, -48.
    p.RoundRect(-32, -56, 64, 16, 6);
    p.Fill(prop.colour.Darker(0.08));
    p.MoveTo(-22, -76);
    p.CurveTo(-22, -100, 22, -100, 22, -76);
    p.Close();
    p.Fill(prop.colour);
    p.RoundRect(-5, -100, 10, 8, 3);
    p.Fill(prop.colour.Darker(0.1));
    p.Circle(0, -48, 6);
    p.Fill(palette::Grey);
}

void DrawMailbox(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 26, 5);
    p.Rect(-4, -56, 8, 56);
    p.Fill(palette::DarkWood);
    p.MoveTo(-26, -56);
    p.LineTo(-26, -82);
    // Straight sides up to -82, then an arch; with controls at -100 its top is at -95.5.
    p.CurveTo(-26, -100, 26, -100, 26, -82);
    p.LineTo(26, -56);
    p.Close();
    p.Fill(prop.colour);
    p.Line(26, -80, 26, -100, palette::Charcoal, 2.2);
    p.Rect(26, -104, 14, 10);
    p.Flat(palette::Red);
    p.RoundRect(-16, -74, 20, 6, 3);
    p.Plain(prop.colour.Darker(0.35));
}

// The post goes first and ends at -70. Each of the three plates reaches lower than that, the
// triangle to about -62, so the post's end stays hidden behind it. A new plate shape has to do the
// same.
void DrawSign(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 12, 4);
    p.Rect(-3, -70, 6, 70);
    p.Fill(palette::Grey);
    const double cy = -78;
    switch (prop.variant) {
    case 1:
        p.RoundPoly({0, cy - 26, 24, cy + 16, -24, cy + 16}, 5);
        p.Fill(palette::White);
        p.RoundPoly({0, cy - 18, 17, cy + 11, -17, cy + 11}, 3);
        p.Outline(prop.colour);
        p.RoundPoly({0, cy - 26, 24, cy + 16, -24, cy + 16}, 5);
        // The border follows the outer edge of the plate and is stroked last, over both the white
        // face and the inner line.
        p.Stroke(prop.colour, p.Pixels(5));
        break;
    case 2:
        p.RoundPoly({0, cy - 22, 22, cy, 0, cy + 22, -22, cy}, 4);
        p.Fill(prop.colour);
        p.RoundRect(-8, cy - 3, 16, 6, 2);
        p.Plain(palette::White);
        break;
    default:
        p.Circle(0, cy, 21);
        p.Fill(prop.colour);
        p.RoundRect(-13, cy - 4, 26, 8, 2);
        p.Plain(palette::White);
        break;
    }
}

// Two switches with the same cases lay the outer shape for the frame and then a smaller one for
// the glass, inset by 6, or by 7 for the round window. They have to stay in step: a new variant
// needs a case in both, otherwise one of them falls back to the rectangle.
void DrawFacadeWindow(Painter& p, const Prop& prop)
{
    const Colour frame = palette::White;
    const Colour curtain = prop.colour;
    const double w = 36;
    switch (prop.variant) {
    case 1:
        p.MoveTo(-w, 0);
        p.LineTo(-w, -64);
        p.CurveTo(-w, -104, w, -104, w, -64);
        p.LineTo(w, 0);
        p.Close();
        break;
    case 2:
        p.Circle(0, -52, 38);
        break;
    default:
        p.Rect(-w, -92, 2 * w, 92);
        break;
    }
    p.Flat(frame);
    switch (prop.variant) {
    case 1:
        p.MoveTo(-w + 6, -6);
        p.LineTo(-w + 6, -64);
        p.CurveTo(-w + 6, -96, w - 6, -96, w - 6, -64);
        p.LineTo(w - 6, -6);
        p.Close();
        break;
    case 2:
        p.Circle(0, -52, 31);
        break;
    default:
        p.Rect(-w + 6, -86, 2 * w - 12, 80);
        break;
    }
    // From here to Unclip everything is limited to the glass, so the glow and the curtains can be
    // drawn alike for the rectangular, arched and round windows.
    p.Clip();
    p.Rect(-w, -104, 2 * w, 104);
    p.Plain(palette::Glass.Darker(0.12));
    // The two lowest bits of prop.detail decide whether the window is lit, which holds for one
    // value in four: 0, 4, 8 and so on.
    if ((prop.detail & 3) == 0) {
        p.Rect(-w, -104, 2 * w, 104);
        p.Plain(palette::Yellow.Lighter(0.4).WithAlpha(0.8));
    }
    p.MoveTo(-w, -104);
    p.CurveTo(-w + 26, -80, -w + 8, -30, -w + 14, 0);
    p.LineTo(-w, 0);
    p.Close();
    p.Fill(curtain);
    p.MoveTo(w, -104);
    p.CurveTo(w - 26, -80, w - 8, -30, w - 14, 0);
    p.LineTo(w, 0);
    p.Close();
    p.Fill(curtain);
    p.Unclip();
    // The sill is 12 wider than the window, so it has to wait until the clip is gone.
    if (prop.variant == 0) {
        p.RoundRect(-w - 6, -10, 2 * w + 12, 12, 3);
        p.Fill(palette::Wood);
        for (int i = -2; i <= 2; ++i) {
            p.Circle(i * 14, -12, 6);
            // In C++ the remainder of -1 by 2 is -1, which still counts as true, so the blossoms
            // at i = -1 and 1 are red and those at -2, 0 and 2 pink.
            p.Ball(i % 2 ? palette::Red : palette::Pink);
        }
    }
}

void DrawBuilding(Painter& p, const Prop& prop)
{
    const double w = HalfWidth(prop, 0.7);
    const Colour wall = prop.colour;
    p.Rect(-w, -100, 2 * w, 100);
    p.Fill(wall);
    // Brick courses and a cornice, so the flat wall reads as masonry.
    Random random(prop.detail);
    // One brick mark per row at a random place, seeded by prop.detail so that buildings with
    // different details can differ. The offset runs from 4 to 2 * w - 14 and a brick is 10 wide,
    // so 4 units stay free at both sides. This needs w above 9, as the range would otherwise be
    // reversed; at stretch 1, w is 35.
    for (int row = 0; row < 14; ++row) {
        const double y = -94 + row * 7;
        const double x = -w + random.Uniform(4, 2 * w - 14);
        p.RoundRect(x, y, 10, 3, 1);
        p.Plain(wall.Darker(0.12).WithAlpha(0.6));
    }
    p.Rect(-w - 3, -100, 2 * w + 6, 5);
    p.Fill(wall.Darker(0.2));
    // Gable and chimneys rise above y = -100, so a building can be taller than its nominal height.
    // The gable grows with the width: w = 35 puts its tip at -117.5.
    if (prop.variant == 1) {
        p.Poly({-w - 4, -100, 0, -100 - w * 0.5, w + 4, -100});
        p.Fill(palette::Red.Darker(0.15));
    } else if (prop.variant == 2) {
        p.Rect(-w * 0.3, -108, 8, 10);
        p.Fill(palette::Grey);
        p.Rect(w * 0.4, -110, 10, 12);
        p.Fill(palette::Grey);
    }
    p.Rect(-w, -16, 2 * w, 16);
    p.Plain(wall.Darker(0.18));
}

void DrawBarn(Painter& p, const Prop& prop)
{
    const Colour wall = prop.colour;
    const Colour trim = palette::White;
    p.Shadow(0, 0, 64, 6);
    p.Poly({-56, 0, -56, -60, -40, -86, 0, -100, 40, -86, 56, -60, 56, 0});
    p.Fill(wall);
    for (int i = -4; i <= 4; ++i) {
        // The board lines follow the roof: the outermost stop at -64 and each step towards the
        // middle adds 7, up to -92 at the centre.
        p.Line(i * 12, -4, i * 12, -64 - (4 - std::abs(i)) * 7,
            Painter::OutlineOf(wall).WithAlpha(0.35), 1.4);
    }
    // The points follow the roof's upper line from left to right and come back along a lower one,
    // which makes a band along the edge and leaves the gable visible beneath.
    p.Poly({-62, -58, -42, -88, 0, -104, 42, -88, 62, -58, 56, -56, 40, -82, 0, -96, -40, -82, -56,
        -56});
    p.Fill(palette::Charcoal.Lighter(0.2));
    p.Rect(-26, -48, 52, 48);
    p.Fill(wall.Darker(0.1));
    // The door's rectangle is laid again for its trim, and the cross on top starts 2 units inside
    // it.
    p.Rect(-26, -48, 52, 48);
    p.Stroke(trim, p.Pixels(5));
    p.Line(-24, -46, 24, -2, trim, p.Pixels(4));
    p.Line(24, -46, -24, -2, trim, p.Pixels(4));
    if (prop.variant == 1) {
        p.Circle(0, -74, 10);
        p.Fill(palette::Glass);
    } else {
        p.Rect(-10, -84, 20, 18);
        p.Fill(palette::DarkWood);
        p.Rect(-10, -84, 20, 18);
        p.Stroke(trim, p.Pixels(3));
    }
}

void DrawFence(Painter& p, const Prop& prop)
{
    const double w = HalfWidth(prop, 3.0);
    const Colour wood = prop.colour;
    p.Rect(-w, -64, 2 * w, 10);
    p.Fill(wood.Darker(0.08));
    p.Rect(-w, -30, 2 * w, 10);
    p.Fill(wood.Darker(0.08));
    // Pickets keep a fixed pitch of 24 from the left end, so a longer fence gets more of them, not
    // wider ones. With w = 150 they run from -142 to 122, twelve in all. The loop adds none beyond
    // w - 8, and none at all if w is below 8.
    for (double x = -w + 8; x <= w - 8; x += 24) {
        p.Poly({x - 8, 0, x - 8, -80, x, -90, x + 8, -80, x + 8, 0});
        p.Fill(wood);
    }
}

void DrawWindmill(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 30, 5);
    p.Poly({-22, 0, 22, 0, 12, -70, -12, -70});
    p.Fill(prop.accent);
    p.MoveTo(-14, -68);
    p.CurveTo(-14, -88, 14, -88, 14, -68);
    p.Close();
    p.Fill(prop.colour);
    p.RoundRect(-6, -20, 12, 20, 6);
    p.Fill(palette::DarkWood);
    const int blades = prop.variant == 1 ? 3 : 4;
    // Turns the sails by 0 to 89 degrees for a non-negative detail, so 135 gives 45 degrees. Four
    // blades look the same after 90 degrees, so this range covers all their positions.
    const double turn = (prop.detail % 90) * M_PI / 180;
    cairo_save(p.Cairo());
    // Moves the origin to the hub so that the blades can turn about it. The inner save and restore
    // undo each blade's rotation; without them the angles would add up from blade to blade.
    cairo_translate(p.Cairo(), 0, -74);
    for (int i = 0; i < blades; ++i) {
        cairo_save(p.Cairo());
        cairo_rotate(p.Cairo(), turn + 2 * M_PI * i / blades);
        p.Rect(-2, -44, 4, 44);
        p.Fill(palette::Wood);
        // The cloth lies on one side of the spar, so its place within the rotated blade sets which
        // way the sails seem to face.
        p.Rect(2, -42, 12, 30);
        p.Fill(palette::White);
        cairo_restore(p.Cairo());
    }
    cairo_restore(p.Cairo());
    // Back in the prop's own coordinates, the hub cap covers the point where the spars meet.
    p.Circle(0, -74, 5);
    p.Fill(palette::Charcoal);
}

void DrawTractor(Painter& p, const Prop& prop)
{
    const Colour body = prop.colour;
    p.Shadow(0, 0, 74, 6);
    p.Rect(-8, -100, 6, 20);
    p.Fill(palette::Charcoal);
    p.RoundRect(-10, -50, 80, 26, 6);
    p.Fill(body);
    p.RoundRect(-52, -96, 50, 64, 6);
    p.Fill(body);
    Pane(p, -44, -88, 34, 28);
    // Wheels of different size share the ground because each centre is as high as its radius: 28
    // at the back and 16 at the front.
    Wheel(p, -40, -28, 28);
    Wheel(p, 48, -16, 16);
    p.RoundRect(58, -44, 10, 10, 3);
    p.Flat(palette::Yellow);
}

// The lid, open or closed, comes before the box, whose front starts at -60. In the open chest the
// box hides the lower part of the gold, so the gold seems to lie inside. Bands and lock go on
// last, over the front.
void DrawChest(Painter& p, const Prop& prop)
{
    const Colour wood = prop.colour;
    p.Shadow(0, 0, 64, 6);
    if (prop.variant == 1) {
        // Open: the lid tipped back, gold inside.
        p.Poly({-56, -60, 56, -60, 48, -96, -48, -96});
        p.Fill(wood.Darker(0.1));
        p.Ellipse(0, -62, 50, 12);
        p.Fill(palette::Gold);
        for (int i = -2; i <= 2; ++i) {
            // The remainder keeps the sign of i, so the coins from left to right are at -66, -62,
            // -66, -70 and -66, which makes the heap uneven.
            p.Circle(i * 16, -66 - (i % 2) * 4, 7);
            p.Ball(palette::Gold.Lighter(0.1));
        }
    } else {
        p.MoveTo(-56, -60);
        p.CurveTo(-56, -92, 56, -92, 56, -60);
        p.Close();
        p.Fill(wood);
        p.Rect(-6, -90, 12, 30);
        p.Fill(palette::Gold);
    }
    p.Rect(-56, -60, 112, 60);
    p.Fill(wood);
    for (double x : {-40.0, 40.0}) {
        p.Rect(x - 5, -60, 10, 60);
        p.Fill(palette::Gold.Darker(0.1));
    }
    p.RoundRect(-9, -58, 18, 20, 3);
    p.Fill(palette::Gold);
    p.Circle(0, -50, 3);
    p.Plain(palette::Ink);
}

// Bubbles climb in even steps and get smaller towards the top. With seven of them the lowest has a
// radius of 13.4 to 16.4 and the highest one of 6.2 to 9.2. The generator is seeded with
// prop.detail and gives the sway first and the radius second, so swapping those lines would change
// the picture.
void DrawBubbles(Painter& p, const Prop& prop)
{
    Random random(prop.detail);
    const int count = prop.variant == 1 ? 4 : 7;
    for (int i = 0; i < count; ++i) {
        // The count is an int, so 88.0 keeps the division from being cut to a whole number: seven
        // bubbles are about 12.6 apart, four are 22 apart.
        const double y = -8 - i * (88.0 / count);
        const double x = std::sin(i * 1.7 + random.Uniform(0, 0.5)) * 16;
        const double r = 5 + (count - i) * 1.2 + random.Uniform(0, 3);
        p.Circle(x, y, r);
        p.Plain(palette::White.WithAlpha(0.25));
        p.Circle(x, y, r);
        p.Stroke(palette::White.WithAlpha(0.85), 2);
        // The highlight scales with the bubble and sits up and to the left of its centre.
        p.Circle(x - r * 0.35, y - r * 0.35, r * 0.25);
        p.Plain(palette::White.WithAlpha(0.9));
    }
}

} // namespace vistrel::levelgen::art
