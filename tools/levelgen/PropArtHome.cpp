// Indoor props for kitchens and living rooms: cookware, crockery, fruit, jars and
// bottles, appliances, clocks, windows, pictures, furniture, lamps, books, vases,
// yarn, house plants, shelves and tables.

#include "tools/levelgen/Palette.h"
#include "tools/levelgen/PropArt.h"
#include "tools/levelgen/Random.h"

#include <cmath>

namespace vistrel::levelgen::art {

namespace {

// Half the width of a prop that can be stretched, in drawing units where the prop stands on y = 0
// and its top is near y = -100. An aspect of 2.4 at stretch 1 gives 120, so the sofa runs from
// -120 to 120, 240 wide against 100 high. Stretch changes the width alone; callers add fixed
// margins to it, so legs and arms keep their size.
double HalfWidth(const Prop& prop, double aspect)
{
    return 50 * aspect * prop.stretch;
}

// Draws the leaf along its own x axis, stem at the origin and tip at (length, 0), then turns it
// about the stem. The control points sit 0.3 of the length off the axis, and such a curve reaches
// three quarters of that, so a leaf of length 26 bulges about 5.9 to each side. Up is negative y,
// so a negative angle lifts the tip.
void Leaf(Painter& p, double x, double y, double angle, double length, const Colour& colour)
{
    // Without the save and restore the move and turn would carry over to whatever the caller draws
    // next. The translation has to come before the rotation, or the leaf would swing about the
    // prop's origin instead of its stem.
    cairo_save(p.Cairo());
    cairo_translate(p.Cairo(), x, y);
    cairo_rotate(p.Cairo(), angle);
    p.MoveTo(0, 0);
    p.CurveTo(length * 0.3, -length * 0.3, length * 0.7, -length * 0.3, length, 0);
    p.CurveTo(length * 0.7, length * 0.3, length * 0.3, length * 0.3, 0, 0);
    p.Close();
    p.Fill(colour);
    cairo_restore(p.Cairo());
}

// Strokes one curve twice, first wide and dark, then narrower in the handle's colour, which leaves
// a rim of OutlinePixels on both sides. Both control points move sideways by the bulge, and the
// curve gets three quarters of the way there: the mug's handle starts at x = 26 with a bulge of 30
// and reaches 48.5.
void Handle(Painter& p, double x0, double y0, double x1, double y1, double bulge,
    const Colour& colour, double width)
{
    p.MoveTo(x0, y0);
    p.CurveTo(x0 + bulge, y0, x1 + bulge, y1, x1, y1);
    p.Stroke(Painter::OutlineOf(colour), p.Pixels(width) + 2 * p.OutlinePixels());
    // This must stay the same curve as the one above; a change to one copy alone would push the
    // colour off its rim.
    p.MoveTo(x0, y0);
    p.CurveTo(x0 + bulge, y0, x1 + bulge, y1, x1, y1);
    p.Stroke(colour, p.Pixels(width));
}

} // namespace

void DrawPot(Painter& p, const Prop& prop)
{
    const Colour metal = prop.colour;
    p.Shadow(0, 0, 70, 5);
    // The handles go down before the body, which hides their inner ends: the right one starts at
    // 52 while the body reaches 56. RoundRect takes the left edge, hence -68 rather than -52 on
    // the other side.
    for (int side : {-1, 1}) {
        p.RoundRect(side > 0 ? 52 : -68, -62, 16, 8, 4);
        p.Fill(palette::Charcoal);
    }
    p.RoundRect(-56, -70, 112, 70, 12);
    p.Fill(metal);
    p.Rect(-56, -52, 112, 6);
    p.Plain(metal.Darker(0.15));
    if (prop.variant == 1) {
        // Steam instead of a lid.
        p.Ellipse(0, -70, 56, 8);
        p.Fill(metal.Darker(0.3));
        // Three wisps at x = -20, 0 and 20, each bending 8 to the left and then 8 to the right on
        // its way up.
        for (int i = -1; i <= 1; ++i) {
            p.MoveTo(i * 20, -84);
            p.CurveTo(i * 20 - 8, -92, i * 20 + 8, -96, i * 20, -104);
            p.Stroke(palette::White.WithAlpha(0.8), 3);
        }
    } else {
        p.MoveTo(-58, -70);
        // Controls at -92 lift the dome three quarters of the way from -70, to -86.5. The knob's
        // lower edge is at -86, so the two just overlap; moving either one needs the other
        // adjusted.
        p.CurveTo(-50, -92, 50, -92, 58, -70);
        p.Close();
        p.Fill(metal.Lighter(0.1));
        p.RoundRect(-10, -96, 20, 10, 4);
        p.Fill(palette::Charcoal);
    }
    p.Shine(-34, -40, 6, 16, 0.3);
}

void DrawKettle(Painter& p, const Prop& prop)
{
    const Colour body = prop.colour;
    p.Shadow(0, 0, 48, 5);
    // Spout to the right, handle over the top.
    p.Poly({30, -30, 56, -66, 62, -62, 38, -16});
    p.Fill(body);
    p.MoveTo(-24, -66);
    p.CurveTo(-30, -96, 30, -96, 24, -66);
    // The same two-pass stroke as in Handle, written out here because Handle bends its curve
    // sideways and this one has to arch upwards.
    p.Stroke(Painter::OutlineOf(palette::Charcoal), p.Pixels(6) + 2 * p.OutlinePixels());
    p.MoveTo(-24, -66);
    p.CurveTo(-30, -96, 30, -96, 24, -66);
    p.Stroke(palette::Charcoal, p.Pixels(6));
    p.MoveTo(-40, 0);
    p.CurveTo(-48, -40, -30, -66, 0, -66);
    p.CurveTo(30, -66, 48, -40, 40, 0);
    p.Close();
    p.Ball(body);
    p.Ellipse(0, -66, 14, 4);
    p.Fill(body.Darker(0.2));
    p.Circle(0, -72, 5);
    p.Fill(palette::Charcoal);
}

// The body runs from -34 to 28, so its centre is x = -3, which leaves room for the handle on the
// right. The heart and the rim are centred on -3 for that reason and must move with the body. The
// handle's ends at x = 26 are covered by the body drawn after it.
void DrawMug(Painter& p, const Prop& prop)
{
    const Colour body = prop.colour;
    p.Shadow(0, 0, 40, 5);
    Handle(p, 26, -70, 26, -24, 30, body, 8);
    p.RoundRect(-34, -84, 62, 84, 10);
    p.Fill(body);
    if (prop.variant == 1) {
        // A heart, from its point at the bottom up to the notch at (-3, -52) and back, with the
        // right half mirroring the left about x = -3.
        p.MoveTo(-3, -30);
        p.CurveTo(-22, -44, -16, -62, -3, -52);
        p.CurveTo(10, -62, 16, -44, -3, -30);
        p.Close();
        p.Flat(palette::White);
    } else {
        p.Rect(-34, -58, 62, 10);
        p.Plain(palette::White.WithAlpha(0.85));
    }
    p.Ellipse(-3, -84, 31, 5);
    p.Plain(body.Darker(0.35));
}

void DrawPlates(Painter& p, const Prop& prop)
{
    const int count = prop.variant == 1 ? 2 : 4;
    p.Shadow(0, 0, 80, 5);
    // Stacks from the bottom up so that each plate overlaps the one below. Four plates sit at y =
    // -6, -20, -34 and -48. Two ellipses 2 units apart give each plate a visible edge, and the
    // coloured ring lies on the upper one.
    for (int i = 0; i < count; ++i) {
        const double y = -6 - i * 14;
        p.Ellipse(0, y, 76, 12);
        p.Fill(palette::White);
        p.Ellipse(0, y - 2, 76, 12);
        p.Fill(palette::White);
        p.Ellipse(0, y - 2, 60, 8);
        p.Stroke(prop.colour, 3);
    }
}

// The stalk and leaf come first so that the fruit covers the foot of the stalk. The outline starts
// in the dip at the top, runs down the left side to a smaller dip at the base and returns up the
// right as a mirror image; a change to one side needs the same change on the other.
void DrawApple(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 42, 5);
    p.Line(2, -80, 6, -96, palette::DarkWood, 3.2);
    Leaf(p, 6, -88, -0.5, 26, palette::Leaf);
    p.MoveTo(0, -78);
    p.CurveTo(-20, -92, -50, -80, -46, -44);
    p.CurveTo(-42, -10, -18, 2, 0, -6);
    p.CurveTo(18, 2, 42, -10, 46, -44);
    p.CurveTo(50, -80, 20, -92, 0, -78);
    p.Close();
    p.Ball(prop.colour);
}

void DrawPear(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 36, 5);
    p.Line(0, -88, 4, -100, palette::DarkWood, 3);
    Leaf(p, 3, -94, -0.3, 22, palette::Leaf);
    p.MoveTo(0, -88);
    // The controls at x = -14 hold the neck narrow before the next curve swings out to the belly;
    // the right side mirrors this.
    p.CurveTo(-14, -88, -14, -62, -24, -50);
    p.CurveTo(-44, -28, -30, 0, 0, 0);
    p.CurveTo(30, 0, 44, -28, 24, -50);
    p.CurveTo(14, -62, 14, -88, 0, -88);
    p.Close();
    p.Ball(prop.colour);
}

void DrawBanana(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 60, 5);
    p.MoveTo(-66, -52);
    // The lower edge runs left to right and the upper edge comes back above it. Halfway along they
    // are at about y = -15 and y = -31, so the fruit is some 16 units thick there and tapers to
    // both ends, where the dark tips are added on top.
    p.CurveTo(-40, -4, 40, -4, 66, -44);
    p.CurveTo(40, -24, -30, -24, -60, -60);
    p.Close();
    p.Fill(prop.colour);
    p.Poly({-66, -52, -70, -62, -60, -60});
    p.Flat(palette::DarkWood);
    p.Poly({66, -44, 72, -42, 70, -50, 64, -48});
    p.Flat(palette::DarkWood);
}

void DrawFruitBowl(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 80, 5);
    const Colour fruits[][3] = {{palette::Red, palette::Orange, palette::Lime},
        {palette::Yellow, palette::Purple, palette::Red}};
    // The remainder keeps the index inside the two fruit sets for any non-negative variant, so
    // variant 2 shows the same fruit as variant 0.
    const auto& set = fruits[prop.variant % 2];
    p.Circle(-28, -46, 22);
    p.Ball(set[0]);
    p.Circle(28, -48, 22);
    p.Ball(set[1]);
    p.Circle(0, -62, 24);
    p.Ball(set[2]);
    // The bowl is painted over the fruit. Its rim is at -44 and the side fruits reach down to
    // about -24, so their lower parts disappear behind it and they seem to lie inside.
    p.MoveTo(-82, -44);
    p.CurveTo(-76, -6, 76, -6, 82, -44);
    p.Close();
    p.Fill(prop.colour);
    p.RoundRect(-24, -12, 48, 12, 4);
    p.Fill(prop.colour.Darker(0.1));
}

// Builds up from glass to contents to label to lid. The contents are inset by 4 at the sides and
// stop at -56, so a band of empty glass stays visible below the lid, whose lower edge overlaps the
// jar by 2.
void DrawJar(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 34, 5);
    p.RoundRect(-32, -82, 64, 82, 12);
    p.Fill(palette::Glass.WithAlpha(0.9));
    p.RoundRect(-28, -56, 56, 54, 10);
    p.Plain(prop.accent);
    if (prop.variant == 1) {
        p.RoundRect(-22, -48, 44, 22, 3);
        p.Flat(palette::White);
    }
    p.RoundRect(-30, -96, 60, 16, 4);
    p.Fill(prop.colour);
    p.Shine(-20, -66, 4, 12, 0.5);
}

void DrawToaster(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 62, 5);
    // Toast shows for variant 0; any other value leaves the slots empty. The slices reach down to
    // -66 and the body, drawn next, starts at -76, so their lowest 10 units are hidden and they
    // appear to stick out of it.
    if (prop.variant == 0) {
        for (double x : {-22.0, 14.0}) {
            p.RoundRect(x - 12, -96, 28, 30, 8);
            p.Fill(Colour::Hex(0xe0a45a));
        }
    }
    p.RoundRect(-60, -76, 120, 76, 20);
    p.Fill(prop.colour);
    p.RoundRect(-36, -80, 28, 6, 3);
    p.Plain(palette::Charcoal);
    p.RoundRect(0, -80, 28, 6, 3);
    p.Plain(palette::Charcoal);
    p.RoundRect(62, -50, 8, 22, 3);
    p.Fill(palette::Charcoal);
    p.Shine(-40, -48, 6, 16, 0.35);
}

// The outline goes down the left side through neck, shoulder and flank, across the base and up the
// right side as a mirror image. The flanks are straight from -50 to -4 at x = -18 and 18, which is
// why the flat label, 36 wide and starting at -44, fits edge to edge.
void DrawBottle(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 22, 4);
    p.MoveTo(-8, -100);
    p.LineTo(-8, -76);
    p.CurveTo(-18, -66, -18, -60, -18, -50);
    p.LineTo(-18, -4);
    p.CurveTo(-18, 0, 18, 0, 18, -4);
    p.LineTo(18, -50);
    p.CurveTo(18, -60, 18, -66, 8, -76);
    p.LineTo(8, -100);
    p.Close();
    p.Fill(prop.colour.WithAlpha(0.92));
    if (prop.variant == 1) {
        p.Rect(-18, -44, 36, 22);
        p.Flat(palette::Cream);
    }
    p.Rect(-9, -104, 18, 8);
    p.Fill(palette::Red);
    p.Shine(-10, -40, 3, 14, 0.5);
}

// Reads the time from prop.detail: the remainder by 12 is the hour, and the next factor of 12 is
// the minute in steps of five. A detail of 40 gives hour 4 and minute step 3, a quarter past four.
// The pattern repeats after 144 values, and the hour hand points straight at its hour whatever the
// minute.
void DrawClock(Painter& p, const Prop& prop)
{
    const double cy = -50;
    if (prop.variant == 1) {
        p.RoundRect(-46, cy - 46, 92, 92, 14);
    } else {
        p.Circle(0, cy, 46);
    }
    p.Fill(prop.colour);
    p.Circle(0, cy, 36);
    p.Fill(palette::White);
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        // Marks 0, 3, 6 and 9 start at 27 and are 6 long; the others start at 31 and are 2 long.
        // The quarter turn used for the hands isn't needed, because this pattern looks the same
        // after one.
        const double r0 = i % 3 ? 31 : 27;
        p.Line(std::cos(a) * r0, cy + std::sin(a) * r0, std::cos(a) * 33, cy + std::sin(a) * 33,
            palette::Ink, 1.6);
    }
    // Angle 0 points right, so a quarter turn is taken off to put 12 at the top. With y growing
    // downwards, larger angles then run clockwise.
    const double hour = (prop.detail % 12) * M_PI / 6 - M_PI / 2;
    const double minute = ((prop.detail / 12) % 12) * M_PI / 6 - M_PI / 2;
    p.Line(0, cy, std::cos(hour) * 18, cy + std::sin(hour) * 18, palette::Ink, 3.2);
    p.Line(0, cy, std::cos(minute) * 27, cy + std::sin(minute) * 27, palette::Ink, 2.2);
    p.Circle(0, cy, 3.5);
    p.Plain(palette::Red);
}

void DrawWindow(Painter& p, const Prop& prop)
{
    const double w = HalfWidth(prop, 1.0);
    p.Rect(-w, -100, 2 * w, 100);
    p.Fill(palette::White);
    p.Rect(-w + 6, -94, 2 * w - 12, 88);
    // The hills and clouds are sized from w and spill past the pane; the hill centred at y = -6
    // would reach down to 20. The clip trims them, so everything belonging to the view has to be
    // drawn before Unclip.
    p.Clip();
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, -94, 0, -6);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.45, 0.72, 0.95);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.78, 0.9, 0.98);
    // The context takes its own reference to the pattern, so the one held here can be dropped
    // after painting. The paint call covers the current clip, which is the pane.
    cairo_set_source(p.Cairo(), sky);
    cairo_paint(p.Cairo());
    cairo_pattern_destroy(sky);
    p.Ellipse(-w * 0.3, -6, w * 0.9, 26);
    p.Plain(Colour::Hex(0x8fcf6a));
    p.Ellipse(w * 0.5, -2, w * 0.8, 20);
    p.Plain(Colour::Hex(0x6dbb57));
    p.Circle(w * 0.45, -70, 9);
    p.Plain(palette::White.WithAlpha(0.9));
    p.Circle(w * 0.45 + 10, -72, 11);
    p.Plain(palette::White.WithAlpha(0.9));
    p.Unclip();
    p.Rect(-3, -94, 6, 88);
    p.Plain(palette::White);
    p.Rect(-w + 6, -52, 2 * w - 12, 5);
    p.Plain(palette::White);
    p.Rect(-w + 6, -94, 2 * w - 12, 88);
    p.Outline(palette::Grey);
    // Curtains: open (variant 0) or half drawn (variant 1).
    const double reach = prop.variant == 1 ? w * 0.55 : w * 0.28;
    // Multiplying each x by side mirrors one set of points, so both curtains keep the same shape.
    // They extend past the pane, so they have to come after Unclip.
    for (int side : {-1, 1}) {
        p.MoveTo(side * (w + 10), -104);
        p.LineTo(side * (w + 10 - reach), -104);
        p.CurveTo(
            side * (w + 4 - reach), -60, side * (w + 14 - reach * 0.5), -30, side * (w - 2), 4);
        p.LineTo(side * (w + 10), 4);
        p.Close();
        p.Fill(prop.colour);
    }
    p.RoundRect(-w - 16, -108, 2 * w + 32, 6, 3);
    p.Fill(palette::DarkWood);
    p.RoundRect(-w - 6, -4, 2 * w + 12, 8, 2);
    p.Fill(palette::White);
}

// Paints the board, then one of three pictures clipped to an opening 9 units inside it. Each
// picture first covers the full board area with its background and leaves the trimming to the
// clip, so a new picture needs no care at the edges but has to paint the whole opening.
void DrawFrame(Painter& p, const Prop& prop)
{
    const double w = 60;
    p.Rect(-w, -96, 2 * w, 96);
    p.Fill(prop.colour);
    p.Rect(-w + 9, -87, 2 * w - 18, 78);
    p.Clip();
    switch (prop.variant) {
    case 1:
        // Sun over the sea.
        p.Rect(-w, -96, 2 * w, 96);
        p.Plain(Colour::Hex(0xffd9a0));
        p.Circle(0, -40, 16);
        p.Plain(palette::Orange);
        // The sea starts at the height of the sun's centre and covers its lower half, so the sun
        // appears to be setting.
        p.Rect(-w, -40, 2 * w, 40);
        p.Plain(palette::Blue.Lighter(0.2));
        p.Rect(-w, -32, 2 * w, 3);
        p.Plain(palette::White.WithAlpha(0.6));
        break;
    case 2:
        // A flower in a vase.
        p.Rect(-w, -96, 2 * w, 96);
        p.Plain(Colour::Hex(0xf4e7f4));
        p.Line(0, -24, 0, -60, palette::DarkLeaf, 3);
        for (int i = 0; i < 5; ++i) {
            // Five petals at 72 degree steps, 9 units from the flower's centre, which is then
            // covered by the yellow disc.
            const double a = i * 2 * M_PI / 5;
            p.Circle(std::cos(a) * 9, -62 + std::sin(a) * 9, 7);
            p.Plain(palette::Pink);
        }
        p.Circle(0, -62, 5);
        p.Plain(palette::Yellow);
        p.RoundRect(-12, -26, 24, 18, 5);
        p.Plain(palette::Teal);
        break;
    default:
        // Mountains.
        p.Rect(-w, -96, 2 * w, 96);
        p.Plain(Colour::Hex(0xcfe8f7));
        p.Poly({-w, -9, -20, -66, 10, -30, 30, -56, w, -9});
        p.Plain(palette::Green.Darker(0.1));
        p.Poly({-28, -58, -20, -66, -12, -58});
        p.Plain(palette::White);
        break;
    }
    p.Unclip();
    // The edge is drawn last so the picture can't cover it, and outside the clip, which would cut
    // away the outer half of a line centred on this rectangle.
    p.Rect(-w + 9, -87, 2 * w - 18, 78);
    p.Outline(prop.colour);
}

// Drawn back to front: legs, backrest, seat, then arms. Backrest and seat start 18 units in from
// each end while the arms are 30 wide, so 12 units are hidden behind each arm. Those sizes are
// fixed, so stretch lengthens the middle part.
void DrawSofa(Painter& p, const Prop& prop)
{
    const Colour cover = prop.colour;
    const double w = HalfWidth(prop, 2.4);
    p.Shadow(0, 0, w, 8);
    for (double x : {-w + 16, w - 16}) {
        p.Rect(x - 4, -12, 8, 12);
        p.Fill(palette::DarkWood);
    }
    p.RoundRect(-w + 18, -96, 2 * w - 36, 62, 16);
    p.Fill(cover.Darker(0.06));
    p.RoundRect(-w + 18, -50, 2 * w - 36, 40, 10);
    p.Fill(cover);
    p.Line(0, -48, 0, -14, Painter::OutlineOf(cover).WithAlpha(0.5), 1.6);
    for (int side : {-1, 1}) {
        const double x = side < 0 ? -w : w - 30;
        p.RoundRect(x, -70, 30, 60, 12);
        p.Fill(cover);
    }
}

void DrawCushion(Painter& p, const Prop& prop)
{
    const Colour cover = prop.colour;
    // The round cushion ends here with a button in a darker cover colour; prop.accent has no
    // effect on it.
    if (prop.variant == 1) {
        p.Circle(0, -46, 44);
        p.Fill(cover);
        p.Circle(0, -46, 6);
        p.Fill(cover.Darker(0.15));
        return;
    }
    // The edges bow inwards so that the corners stand out: each side passes x = 44 at half height,
    // against 50 at the corners.
    p.MoveTo(-50, -92);
    p.CurveTo(-20, -84, 20, -84, 50, -92);
    p.CurveTo(42, -60, 42, -30, 50, 0);
    p.CurveTo(20, -8, -20, -8, -50, 0);
    p.CurveTo(-42, -30, -42, -60, -50, -92);
    p.Close();
    p.Fill(cover);
    p.Ellipse(0, -46, 16, 16);
    p.Plain(prop.accent.WithAlpha(0.9));
}

void DrawFloorLamp(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 24, 4);
    p.Ellipse(0, -3, 20, 5);
    p.Fill(palette::Charcoal);
    p.Rect(-2.5, -76, 5, 74);
    p.Fill(palette::Charcoal);
    // Both branches lay down a path and leave it open for the shared Fill below, so nothing may be
    // painted in between. The lit ellipse follows the shade because it marks its lower rim.
    if (prop.variant == 1) {
        p.MoveTo(-22, -72);
        p.CurveTo(-22, -104, 22, -104, 22, -72);
        p.Close();
    } else {
        p.Poly({-24, -72, 24, -72, 14, -102, -14, -102});
    }
    p.Fill(prop.colour);
    p.Ellipse(0, -72, 20, 3);
    p.Plain(palette::Yellow.Lighter(0.4));
}

void DrawTelevision(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 62, 5);
    p.Poly({-20, 0, -10, -16, 10, -16, 20, 0});
    p.Fill(palette::Charcoal);
    p.RoundRect(-66, -98, 132, 82, 8);
    p.Fill(prop.colour);
    p.RoundRect(-58, -90, 116, 66, 4);
    p.Clip();
    switch (prop.variant) {
    case 1:
        // The backgrounds overlap the screen by 2 units on each side and the clip rounds them off,
        // so no gap shows at the edges or corners.
        p.Rect(-60, -92, 120, 70);
        p.Plain(Colour::Hex(0x1f2a5a));
        p.Circle(30, -70, 10);
        p.Plain(palette::Yellow);
        // Stars step 17 to the right and cycle through the heights -80, -68 and -56.
        for (int i = 0; i < 6; ++i) {
            p.Circle(-50 + i * 17, -80 + (i % 3) * 12, 2);
            p.Plain(palette::White);
        }
        break;
    default:
        p.Rect(-60, -92, 120, 70);
        p.Plain(palette::Sky);
        p.Ellipse(-10, -24, 70, 22);
        p.Plain(palette::Green);
        p.Circle(36, -72, 10);
        p.Plain(palette::Yellow);
        break;
    }
    p.Unclip();
    p.RoundRect(-58, -90, 116, 66, 4);
    p.Outline(palette::Charcoal);
}

// Sizes and colours come from a generator seeded with prop.detail, so the order of the draws is
// part of the picture: width, height, then a colour, except for the middle book, which takes
// prop.colour and draws none. An extra draw would change every book after it. Five books are 14 to
// 22 wide with gaps of 1, so the row, starting at -58, ends between 16 and 56.
void DrawBooks(Painter& p, const Prop& prop)
{
    Random random(prop.detail);
    const std::vector<Colour>& colours = palette::Bright();
    double x = -58;
    const int count = 5;
    for (int i = 0; i < count; ++i) {
        const double w = random.Uniform(14, 22);
        const double h = random.Uniform(70, 96);
        const Colour c = i == 2 ? prop.colour : random.Pick(colours);
        // The last book leans to the right, turned about 20 degrees around its lower left corner,
        // which stays where an upright book would have started. The loop ends here, before the
        // title band.
        if (prop.variant == 1 && i == count - 1) {
            cairo_save(p.Cairo());
            cairo_translate(p.Cairo(), x, 0);
            cairo_rotate(p.Cairo(), 0.35);
            p.RoundRect(0, -h, w, h, 2);
            p.Fill(c);
            cairo_restore(p.Cairo());
            break;
        }
        p.RoundRect(x, -h, w, h, 2);
        p.Fill(c);
        p.Rect(x + 3, -h + 12, w - 6, 4);
        p.Plain(palette::White.WithAlpha(0.7));
        x += w + 1;
    }
}

void DrawVase(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 28, 4);
    // Three stems fan out from one point inside the vase, which is painted afterwards and hides
    // where they meet.
    for (int i = -1; i <= 1; ++i) {
        p.Line(0, -44, i * 16, -82, palette::DarkLeaf, 2.4);
        p.Circle(i * 16, -86, 9);
        p.Ball(i == 0 ? prop.accent : prop.accent.Lighter(0.2));
        p.Circle(i * 16, -86, 3);
        p.Plain(palette::Yellow);
    }
    if (prop.variant == 1) {
        p.RoundRect(-18, -54, 36, 54, 6);
    } else {
        p.MoveTo(-10, -56);
        p.CurveTo(-34, -40, -34, -8, -16, 0);
        p.LineTo(16, 0);
        p.CurveTo(34, -8, 34, -40, 10, -56);
        p.Close();
    }
    p.Fill(prop.colour);
    p.Rect(-24, -30, 48, 6);
    p.Plain(palette::White.WithAlpha(0.5));
}

// The loose end is stroked first and begins right at the ball's edge, so the ball covers the join.
// The circle is then laid a second time as a clip, because the strands run from -50 to 50 and
// would stick out of a ball with a radius of 44.
void DrawYarn(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 50, 5);
    p.MoveTo(30, -12);
    p.CurveTo(50, 0, 60, -6, 70, -2);
    p.Stroke(Painter::OutlineOf(prop.colour), 2);
    p.Circle(0, -44, 44);
    p.Ball(prop.colour);
    p.Circle(0, -44, 44);
    p.Clip();
    for (int i = -3; i <= 3; ++i) {
        p.MoveTo(-50, -44 + i * 14);
        p.CurveTo(-20, -60 + i * 14, 20, -30 + i * 14, 50, -50 + i * 14);
        p.Stroke(Painter::OutlineOf(prop.colour).WithAlpha(0.4), 1.6);
    }
    p.Unclip();
}

// Leaves of both kinds grow from y = -40, and the pot's rim, drawn last, spans -48 to -36 and
// hides their bases.
void DrawPlantPot(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 34, 5);
    if (prop.variant == 1) {
        // Spiky leaves.
        for (int i = -2; i <= 2; ++i) {
            // The middle spike is tallest, with its tip at -100; the outermost tips are at x = -32
            // and 32 and y = -76. The shade lightens from left to right.
            p.Poly({i * 6.0 - 5, -40, i * 16.0, -100.0 + std::abs(i) * 12, i * 6.0 + 5, -40});
            p.Fill(palette::DarkLeaf.Lighter(0.1 * (i + 2)));
        }
    } else {
        for (int i = 0; i < 5; ++i) {
            // The middle leaf points straight up and the others fan out in steps of about 31.5
            // degrees.
            const double a = -M_PI / 2 + (i - 2) * 0.55;
            Leaf(p, 0, -40, a, 46, palette::Leaf.Lighter(0.05 * i));
        }
    }
    p.Poly({-28, -42, 28, -42, 20, 0, -20, 0});
    p.Fill(prop.colour);
    p.RoundRect(-32, -48, 64, 12, 3);
    p.Fill(prop.colour.Lighter(0.1));
}

void DrawShelf(Painter& p, const Prop& prop)
{
    const double w = HalfWidth(prop, 4.0);
    // The brackets sit at 70 percent of the half width, so they move outwards with stretch but
    // keep their size. Their tops at -88 are covered by the board, which reaches down to -86.
    for (double x : {-w * 0.7, w * 0.7}) {
        p.Poly({x - 4, -88, x + 16, -88, x - 4, -50});
        p.Fill(prop.colour.Darker(0.15));
    }
    p.RoundRect(-w, -100, 2 * w, 14, 3);
    p.Fill(prop.colour);
}

void DrawTable(Painter& p, const Prop& prop)
{
    const double w = HalfWidth(prop, 2.2);
    p.Shadow(0, 0, w, 7);
    // These are left edges of legs 10 wide, so -w + 14 and w - 24 leave the same 14 units outside
    // both legs.
    for (double x : {-w + 14, w - 24}) {
        p.Rect(x, -82, 10, 82);
        p.Fill(prop.colour.Darker(0.1));
    }
    p.RoundRect(-w, -100, 2 * w, 18, 4);
    p.Fill(prop.colour);
}

void DrawPendantLamp(Painter& p, const Prop& prop)
{
    // Hangs from the ceiling: the cord runs up the whole box, so a lamp whose size is its
    // height above the floor of the picture reaches the top edge.
    p.Line(0, -100, 0, -30, palette::Charcoal, 2);
    p.RoundRect(-5, -34, 10, 8, 2);
    p.Fill(palette::Charcoal);
    p.Ellipse(0, -4, 12, 6);
    p.Plain(palette::Yellow.Lighter(0.5));
    // Here y = 0 is the open lower edge of the shade, not the ground. Either shade shape is filled
    // by the shared call below, and the dark ellipse then shows its underside.
    if (prop.variant == 1) {
        p.Poly({-8, -28, 8, -28, 26, 0, -26, 0});
    } else {
        p.MoveTo(-28, 0);
        p.CurveTo(-28, -34, 28, -34, 28, 0);
        p.Close();
    }
    p.Fill(prop.colour);
    p.Ellipse(0, 0, 24, 3);
    p.Plain(prop.colour.Darker(0.3));
}

} // namespace vistrel::levelgen::art
