// Plants and things lying on the ground: trees, palms, bushes, flowers, mushrooms,
// rocks, logs, stumps, pumpkins, seaweed, coral and hay bales.

#include "tools/levelgen/Palette.h"
#include "tools/levelgen/PropArt.h"
#include "tools/levelgen/Random.h"

#include <cmath>

namespace vistrel::levelgen::art {

namespace {

void Trunk(Painter& p, double top, double bottomWidth, double topWidth, const Colour& bark)
{
    p.MoveTo(-bottomWidth / 2, 0);
    p.CurveTo(-topWidth / 2, top * 0.4, -topWidth / 2, top * 0.8, -topWidth / 2, top);
    p.LineTo(topWidth / 2, top);
    p.CurveTo(topWidth / 2, top * 0.8, topWidth / 2, top * 0.4, bottomWidth / 2, 0);
    p.Close();
    p.Fill(bark);
}

} // namespace

// The trunk is painted before the crown, whose lowest edge (-24 or -26) hangs below the trunk's
// top at -48 and hides the joint. Variant 2 keeps the default crown and adds fruit in the accent
// colour.
void DrawTreeRound(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 34, 6);
    Trunk(p, -48, 15, 9, palette::DarkWood);
    const Colour leaves = prop.colour;
    // The crown parts are collected between Begin and one Blob call, so they are painted together
    // as a single mass instead of as separate overlapping discs.
    p.Begin();
    if (prop.variant == 1) {
        p.AddEllipse(0, -62, 25, 38);
        p.AddEllipse(-8, -48, 18, 20);
        p.AddEllipse(9, -52, 17, 22);
    } else {
        p.AddCircle(-18, -52, 20);
        p.AddCircle(18, -54, 20);
        p.AddCircle(0, -72, 26);
        p.AddCircle(-4, -48, 22);
        p.AddCircle(14, -74, 14);
    }
    p.Blob(leaves);
    p.Ellipse(-10, -80, 12, 7);
    p.Plain(Colour{1, 1, 1, 0.22});
    if (prop.variant == 2) {
        // Seeding from prop.detail ties the jitter to this prop, not to whatever was drawn before
        // it. Each fruit moves at most 2 units either way from its fixed spot, which keeps the
        // fruit spread over the crown.
        Random random(prop.detail);
        const double spots[][2] = {{-20, -56}, {14, -50}, {0, -78}, {22, -66}, {-8, -64}};
        for (const auto& s : spots) {
            p.Circle(s[0] + random.Uniform(-2, 2), s[1] + random.Uniform(-2, 2), 4.2);
            p.Ball(prop.accent);
        }
    }
}

void DrawTreePine(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 26, 5);
    p.Rect(-5, -18, 10, 18);
    p.Fill(palette::DarkWood);
    const Colour needles = prop.colour;
    if (prop.variant == 1) {
        // Rounded tiers.
        for (int tier = 0; tier < 3; ++tier) {
            // Tiers go from the ground up: bottoms at -14, -38 and -62, half widths 30, 23 and 16.
            // A tier is 44 high but the next starts only 24 higher, so it covers the tip below it
            // by 20. The lowest bottom also covers the trunk's top at -18.
            const double bottom = -14 - tier * 24, width = 30 - tier * 7;
            p.RoundPoly({-width, bottom, 0, bottom - 44, width, bottom}, 6);
            p.Fill(needles.Lighter(tier * 0.05));
        }
        return;
    }
    for (int tier = 0; tier < 3; ++tier) {
        // These tiers are spaced 26 apart and 42 high, so they overlap by 16 and the top one ends
        // at -108.
        const double bottom = -14 - tier * 26, width = 28 - tier * 6;
        p.MoveTo(-width, bottom);
        p.LineTo(0, bottom - 42);
        p.LineTo(width, bottom);
        // Control points 5 units above the bottom bow the lower edge upwards, by 3.75 in the
        // middle.
        p.CurveTo(width * 0.5, bottom - 5, -width * 0.5, bottom - 5, -width, bottom);
        p.Close();
        p.Fill(needles.Lighter(tier * 0.05));
    }
}

void DrawPalmTree(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 22, 5);
    // The trunk leans right; its rings show as darker bands.
    p.MoveTo(-7, 0);
    p.CurveTo(-4, -30, 4, -56, 16, -76);
    p.LineTo(22, -74);
    p.CurveTo(12, -54, 6, -30, 7, 0);
    p.Close();
    p.Fill(palette::Wood);
    // Six rings at t = 1/7 to 6/7 leave the foot and the top of the trunk free of bands. Each ring
    // is 12 - 6t wide, about 11.1 at the lowest and 6.9 at the highest, to match the narrowing
    // trunk.
    for (int i = 1; i < 7; ++i) {
        const double t = i / 7.0;
        const double x = -7 * (1 - t) * (1 - t) + 16 * t * t + 2 * t * (1 - t) * 0;
        const double y = -76 * t;
        p.Line(x - 3 + t * 2, y, x + 9 - t * 4, y + 1, palette::DarkWood.WithAlpha(0.6), 1.4);
    }
    // Each row holds the frond's tip x and y, then the x and y that steer its bend.
    const double fronds[][4] = {{-40, -74, -22, -96}, {-30, -58, -30, -80}, {52, -72, 36, -96},
        {50, -52, 42, -74}, {10, -100, -4, -98}};
    for (const auto& f : fronds) {
        // Every frond starts and ends at (19, -78), just above the middle of the trunk's top. The
        // way back uses scaled copies of the same numbers, which gives the leaf its width: for the
        // first row the outward controls are (-22, -100) and (-40, -82), the return ones (-16,
        // -78.4) and (1, -86).
        p.MoveTo(19, -78);
        p.CurveTo(f[2], f[3] - 4, f[0], f[1] - 8, f[0], f[1]);
        p.CurveTo(f[0] * 0.6 + 8, f[1] * 0.6 - 34, f[2] * 0.5 + 12, f[3] * 0.5 - 38, 19, -78);
        p.Close();
        p.Fill(prop.colour);
    }
    // The coconuts come after the fronds so that they lie over the point where the leaves meet.
    p.Circle(14, -72, 5);
    p.Ball(palette::DarkWood);
    p.Circle(23, -71, 5);
    p.Ball(palette::DarkWood);
}

void DrawBush(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 56, 7);
    p.Begin();
    p.AddEllipse(0, -26, 58, 26);
    p.AddCircle(-30, -40, 24);
    p.AddCircle(4, -58, 30);
    p.AddCircle(34, -42, 24);
    p.Blob(prop.colour);
    p.Ellipse(-8, -70, 12, 6);
    p.Plain(Colour{1, 1, 1, 0.2});
    if (prop.variant == 1) {
        // Blossom positions depend on prop.detail. For each one x is drawn before y, so adding or
        // reordering draws in this loop would move the later blossoms.
        Random random(prop.detail);
        for (int i = 0; i < 7; ++i) {
            const double x = random.Uniform(-44, 44), y = random.Uniform(-66, -18);
            for (int petal = 0; petal < 5; ++petal) {
                const double a = 2 * M_PI * petal / 5;
                p.Circle(x + std::cos(a) * 3.4, y + std::sin(a) * 3.4, 2.8);
                p.Plain(prop.accent);
            }
            // The petals start 0.6 from the blossom's centre, leaving a small hole. This disc of
            // radius 2 must follow them to cover it.
            p.Circle(x, y, 2);
            p.Plain(palette::Yellow);
        }
    }
}

// The stem ends at -62 and the head is centred on -76. The head is painted last, and in all three
// forms it reaches below -62 and hides the stem's end.
void DrawFlower(Painter& p, const Prop& prop)
{
    p.MoveTo(0, 0);
    p.CurveTo(-3, -20, 3, -40, 0, -62);
    p.Stroke(palette::DarkLeaf, 3.2);
    p.MoveTo(0, -18);
    p.CurveTo(-10, -24, -20, -22, -24, -32);
    p.CurveTo(-12, -34, -4, -28, 0, -22);
    p.Close();
    p.Fill(palette::Leaf);
    p.MoveTo(1, -30);
    p.CurveTo(10, -36, 20, -34, 24, -44);
    p.CurveTo(12, -46, 4, -40, 1, -34);
    p.Close();
    p.Fill(palette::Leaf);
    const double cy = -76;
    const Colour petals = prop.colour;
    switch (prop.variant) {
    case 1:
        // Tulip.
        p.MoveTo(-16, cy - 12);
        p.LineTo(-8, cy - 2);
        p.LineTo(0, cy - 16);
        p.LineTo(8, cy - 2);
        p.LineTo(16, cy - 12);
        p.CurveTo(18, cy + 6, 10, cy + 16, 0, cy + 16);
        p.CurveTo(-10, cy + 16, -18, cy + 6, -16, cy - 12);
        p.Close();
        p.Fill(petals);
        break;
    case 2:
        // Pointed petals.
        for (int i = 0; i < 8; ++i) {
            const double a = 2 * M_PI * i / 8;
            const double c = std::cos(a), s = std::sin(a);
            // A petal is a triangle: its tip is 24 out along the angle, its base corners 4 out and
            // 6 to either side. At i = 0 that gives (4, cy + 6), (24, cy) and (4, cy - 6).
            p.Poly({c * 4 - s * 6, cy + s * 4 + c * 6, c * 24, cy + s * 24, c * 4 + s * 6,
                cy + s * 4 - c * 6});
            p.Fill(petals);
        }
        p.Circle(0, cy, 7);
        p.Ball(palette::Orange);
        break;
    default:
        for (int i = 0; i < 6; ++i) {
            const double a = 2 * M_PI * i / 6;
            p.Circle(std::cos(a) * 12, cy + std::sin(a) * 12, 9.5);
            p.Fill(petals);
        }
        p.Circle(0, cy, 8);
        p.Ball(palette::Yellow);
        break;
    }
}

void DrawMushroom(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 30, 5);
    p.MoveTo(-12, 0);
    p.CurveTo(-14, -20, -10, -40, -9, -50);
    p.LineTo(9, -50);
    p.CurveTo(10, -40, 14, -20, 12, 0);
    p.Close();
    p.Fill(palette::Cream);
    // Both branches only build the cap's path, and the Fill after them paints it. Either cap dips
    // below the stem's top at -50, so it has to be painted after the stem.
    if (prop.variant == 1) {
        p.MoveTo(-46, -48);
        p.CurveTo(-40, -76, 40, -76, 46, -48);
        p.CurveTo(20, -42, -20, -42, -46, -48);
        p.Close();
    } else {
        p.MoveTo(-38, -46);
        p.CurveTo(-40, -100, 40, -100, 38, -46);
        p.CurveTo(16, -40, -16, -40, -38, -46);
        p.Close();
    }
    p.Fill(prop.colour);
    const double spots[][3] = {{-18, -66, 6}, {10, -76, 7}, {24, -56, 5}, {-4, -56, 4}};
    for (const auto& s : spots) {
        // The flat cap is too low for the listed heights, so they are squeezed to 30% around -54:
        // -56 becomes -54, -66 becomes -57 and -76 becomes -60.
        const double y = prop.variant == 1 ? -54 - (s[1] + 56) * -0.3 : s[1];
        p.Ellipse(s[0], y, s[2], s[2] * 0.8);
        p.Plain(palette::White.WithAlpha(0.92));
    }
}

void DrawRock(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 62, 7);
    if (prop.variant == 1) {
        p.RoundPoly({-64, 0, -50, -56, -8, -86, 36, -70, 62, -24, 58, 0}, 16);
    } else {
        p.RoundPoly({-66, 0, -58, -40, -20, -70, 30, -66, 64, -30, 66, 0}, 20);
    }
    p.Fill(prop.colour);
    // The light facet has fixed corners that lie inside both outlines; check it again if either
    // outline changes.
    p.RoundPoly({-36, -46, -14, -62, 10, -58, -16, -44}, 6);
    p.Plain(Colour{1, 1, 1, 0.25});
}

void DrawLog(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 100, 7);
    p.RoundRect(-96, -46, 180, 46, 20);
    p.Fill(prop.colour);
    // Three bark lines, each 40 long, step right by 50 and down by 6. The last ends at x = 60,
    // short of the cut face, which begins at 68.
    for (int i = 0; i < 3; ++i) {
        p.Line(-80 + i * 50, -30 + i * 6, -40 + i * 50, -30 + i * 6,
            Painter::OutlineOf(prop.colour).WithAlpha(0.5), 1.6);
    }
    // The cut face is centred on the body's right edge (x = 84) and is exactly as tall as the
    // body, so it covers the rounded corners there.
    p.Ellipse(84, -23, 16, 23);
    p.Fill(palette::Sand);
    p.Ellipse(84, -23, 9, 13);
    p.Stroke(palette::Wood, 1.6);
    p.Ellipse(84, -23, 3, 5);
    p.Plain(palette::Wood);
}

void DrawStump(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 54, 7);
    p.MoveTo(-40, -64);
    p.LineTo(-42, -10);
    p.CurveTo(-52, -2, -54, 0, -58, 0);
    p.LineTo(58, 0);
    p.CurveTo(54, 0, 52, -2, 42, -10);
    p.LineTo(40, -64);
    p.Close();
    p.Fill(prop.colour);
    // This ellipse is as wide as the stump's top edge, 40 either side, and turns that flat edge
    // into a visible cut surface.
    p.Ellipse(0, -64, 40, 14);
    p.Fill(palette::Sand);
    p.Ellipse(0, -64, 26, 9);
    p.Stroke(palette::Wood, 1.6);
    p.Ellipse(0, -64, 12, 4);
    p.Stroke(palette::Wood, 1.6);
}

void DrawPumpkin(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 56, 7);
    p.MoveTo(0, -66);
    p.CurveTo(-4, -74, -2, -86, 6, -92);
    p.LineTo(12, -88);
    p.CurveTo(6, -82, 6, -74, 8, -66);
    p.Close();
    p.Fill(palette::DarkLeaf);
    // The order is outer pair, inner pair, then centre, so each lobe overlaps those further out.
    // The lobes reach up to -68 and cover the base of the stem at -66, which is why the stem comes
    // first.
    const double lobes[][2] = {{-32, 26}, {32, 26}, {-14, 26}, {14, 26}, {0, 24}};
    for (const auto& l : lobes) {
        p.Ellipse(l[0], -34, l[1], 34);
        p.Fill(prop.colour);
    }
    p.MoveTo(10, -70);
    p.CurveTo(26, -84, 36, -72, 30, -64);
    p.Stroke(palette::Leaf, 2.2);
}

void DrawSeaweed(Painter& p, const Prop& prop)
{
    // Ribbons that taper to a point and sway; the middle one is the tallest.
    const int strands = prop.variant == 1 ? 2 : 3;
    cairo_t* cr = p.Cairo();
    for (int i = 0; i < strands; ++i) {
        // Strands are spaced 18 apart around x = 0. Three give bases -18, 0 and 18 with heights
        // 78.4, 100 and 78.4; two give -9 and 9, both 89.2 high.
        const double base = (i - (strands - 1) / 2.0) * 18;
        const double height = 100 - std::abs(base) * 1.2;
        const double phase = i * 1.3;
        const int steps = 24;
        cairo_new_path(cr);
        for (int k = 0; k <= steps; ++k) {
            const double t = static_cast<double>(k) / steps;
            // Multiplying by t pins the foot in place and lets the sway grow to 10 units at the
            // tip. The phase differs per strand so that they don't bend in step.
            const double sway = std::sin(t * 2 * M_PI * 1.2 + phase) * 10 * t;
            const double half = 7 * (1 - t) + 1;
            cairo_line_to(cr, base + sway - half, -height * t);
        }
        // The right edge runs from tip to foot so that the outline doesn't cross itself. Its sway
        // and half width must match the first loop, which keeps the ribbon 16 wide at the foot and
        // 2 at the tip.
        for (int k = steps; k >= 0; --k) {
            const double t = static_cast<double>(k) / steps;
            const double sway = std::sin(t * 2 * M_PI * 1.2 + phase) * 10 * t;
            const double half = 7 * (1 - t) + 1;
            cairo_line_to(cr, base + sway + half, -height * t);
        }
        cairo_close_path(cr);
        p.Fill(prop.colour.Lighter(i * 0.08));
    }
}

void DrawCoral(Painter& p, const Prop& prop)
{
    const Colour c = prop.colour;
    if (prop.variant == 1) {
        // Brain coral: a dome with grooves.
        p.MoveTo(-50, 0);
        p.CurveTo(-50, -80, 50, -80, 50, 0);
        p.Close();
        p.Fill(c);
        for (int i = 1; i < 4; ++i) {
            // Each groove is an S: one control point lies 10 above its ends, the other 10 below.
            // Higher grooves are shorter, from x = ±40 at -14 to ±32 at -42, to stay inside the
            // dome.
            p.MoveTo(-44 + i * 4, -i * 14);
            p.CurveTo(-20, -i * 14 - 10, 20, -i * 14 + 10, 44 - i * 4, -i * 14);
            p.Stroke(Painter::OutlineOf(c).WithAlpha(0.5), 2);
        }
        return;
    }
    // Branching coral: rounded branches from one foot.
    const double branches[][4] = {{0, -96, 0, -40}, {-30, -78, -10, -30}, {32, -80, 10, -30},
        {-44, -52, -22, -38}, {46, -56, 24, -40}};
    for (const auto& b : branches) {
        p.MoveTo(b[2], b[3] + 20);
        p.CurveTo(b[2], b[3], b[0], b[1] + 20, b[0], b[1]);
        // A stroke has no outline of its own, so a wider dark one goes underneath. It is wider by
        // twice OutlinePixels, which leaves one outline width showing on each side of the coloured
        // stroke.
        p.Stroke(Painter::OutlineOf(c), p.Pixels(12) + 2 * p.OutlinePixels());
        p.MoveTo(b[2], b[3] + 20);
        p.CurveTo(b[2], b[3], b[0], b[1] + 20, b[0], b[1]);
        p.Stroke(c, p.Pixels(12));
    }
    p.Ellipse(0, -8, 22, 10);
    p.Fill(c);
}

void DrawHayBale(Painter& p, const Prop& prop)
{
    p.Shadow(0, 0, 66, 7);
    p.RoundRect(-64, -84, 110, 84, 30);
    p.Fill(prop.colour);
    for (int i = 0; i < 4; ++i) {
        p.Line(-50, -66 + i * 16, 30, -66 + i * 16, Painter::OutlineOf(prop.colour).WithAlpha(0.35),
            1.4);
    }
    // The round end is painted after the straw lines. They run on to x = 30, and its left edge at
    // 22 covers the ends of those that reach it.
    p.Ellipse(44, -42, 22, 42);
    p.Fill(prop.colour.Lighter(0.15));
    for (int r = 1; r <= 3; ++r) {
        p.Ellipse(44, -42, r * 6, r * 12);
        p.Stroke(Painter::OutlineOf(prop.colour).WithAlpha(0.45), 1.4);
    }
}

} // namespace vistrel::levelgen::art
