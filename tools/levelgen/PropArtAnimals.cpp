// Animals, every one facing right unless mirrored: dogs, cats, rabbits, foxes, ducks,
// farm animals, owls, butterflies, snails, and the sea's crabs, fish, jellyfish,
// octopuses, turtles, starfish and shells.

#include "tools/levelgen/Palette.h"
#include "tools/levelgen/PropArt.h"
#include "tools/levelgen/Random.h"

#include <cmath>

namespace vistrel::levelgen::art {

namespace {

// Draws a leg centred on x that ends on the ground line. The top is a negative y, and the height
// passed on is -top, so the foot lands at 0: the dog's Leg(-32, -34, 13) covers x from -38.5 to
// -25.5 and y from -34 to 0. A positive top would give a negative height.
void Leg(Painter& p, double x, double top, double width, const Colour& colour)
{
    p.RoundRect(x - width / 2, top, width, -top, width * 0.45);
    p.Fill(colour);
}

// A thick curved stroke with an outline, for tails and arms.
void Limb(Painter& p, double x0, double y0, double x1, double y1, double x2, double y2, double x3,
    double y3, double width, const Colour& colour)
{
    // The outline comes from drawing the curve twice: a wide stroke in the outline shade first,
    // then a narrower one in the body colour on top, which leaves a rim showing.
    p.MoveTo(x0, y0);
    p.CurveTo(x1, y1, x2, y2, x3, y3);
    // Stroke wants pixels while the width is in units, hence the conversion. The outline is added
    // once for each side: 8 units at 2 pixels per unit with a 3 pixel outline gives 16 + 6 = 22
    // pixels.
    p.Stroke(Painter::OutlineOf(colour), p.Pixels(width) + 2 * p.OutlinePixels());
    // The first stroke used up the path, so the same curve has to be built again.
    p.MoveTo(x0, y0);
    p.CurveTo(x1, y1, x2, y2, x3, y3);
    p.Stroke(colour, p.Pixels(width));
}

// Flattened to 0.6 of its width and partly transparent, so the coat colour shows through; Plain
// keeps it free of an outline.
void Cheek(Painter& p, double x, double y, double r)
{
    p.Ellipse(x, y, r, r * 0.6);
    p.Plain(palette::Pink.WithAlpha(0.45));
}

} // namespace

// Painted from back to front, as there is no depth other than the order of calls: tail, far legs,
// body, near legs, then head and its details. Moving a part in the list changes what it hides.
void DrawDog(Painter& p, const Prop& prop)
{
    const Colour fur = prop.colour, ears = prop.accent;
    p.Shadow(0, 0, 56, 6);
    // The tail starts at (-40, -50), inside the body ellipse drawn later, so its root is hidden.
    Limb(p, -40, -50, -50, -60, -56, -70, -52, -82, 8, fur);
    // The far legs are darker and go under the body; the near pair below is painted over it in the
    // plain fur colour.
    Leg(p, -32, -34, 13, fur.Darker(0.1));
    Leg(p, 28, -34, 13, fur.Darker(0.1));
    p.Ellipse(-2, -46, 44, 20);
    p.Fill(fur);
    Leg(p, -18, -30, 13, fur);
    Leg(p, 40, -30, 13, fur);
    p.Circle(40, -72, 21);
    p.Fill(fur);
    // The muzzle reaches x = 70 while the head circle ends at 61, so it sticks out in front.
    p.Ellipse(57, -64, 13, 10);
    p.Fill(fur.Lighter(0.35));
    p.Ellipse(68, -68, 5, 4);
    p.Plain(palette::Ink);
    p.MoveTo(28, -88);
    p.CurveTo(18, -86, 16, -64, 24, -58);
    p.CurveTo(32, -60, 36, -78, 34, -88);
    p.Close();
    p.Fill(ears);
    p.DotEye(46, -78, 3.4);
    // The collar comes last so that it lies over the join of head and body, from y = -58 to -52.
    p.RoundRect(22, -58, 26, 6, 3);
    p.Flat(palette::Red);
}

// A sitting cat, with the tail and body laid down first and the face details last.
void DrawCat(Painter& p, const Prop& prop)
{
    const Colour fur = prop.colour;
    p.Shadow(0, 0, 40, 6);
    Limb(p, -18, -6, -48, -4, -54, -26, -44, -44, 8, fur);
    p.Ellipse(-4, -34, 28, 34);
    p.Fill(fur);
    p.Ellipse(-4, -28, 14, 20);
    p.Plain(fur.Lighter(0.35));
    p.Ellipse(-14, -4, 9, 5);
    p.Fill(fur);
    p.Ellipse(6, -4, 9, 5);
    p.Fill(fur);
    // The ears go before the head so that the head circle covers much of their lower edge; the
    // pink inner ear has to wait until after the head.
    p.Poly({-14, -86, -16, -104, 0, -92});
    p.Fill(fur);
    p.Poly({14, -90, 24, -104, 26, -84});
    p.Fill(fur);
    p.Circle(6, -74, 22);
    p.Fill(fur);
    p.Poly({-12, -88, -13, -98, -4, -91});
    p.Plain(palette::Pink);
    p.DotEye(-2, -76, 3.4);
    p.DotEye(16, -76, 3.4);
    p.Poly({5, -68, 9, -68, 7, -65});
    p.Plain(palette::Pink);
    // The whiskers are mirrored about x = 7, the middle of the nose: the upper ones run from 13 to
    // 31 on the right and from 1 to -17 on the left.
    for (int side : {-1, 1}) {
        p.Line(7 + side * 6, -66, 7 + side * 24, -68, Painter::OutlineOf(fur), 1.1);
        p.Line(7 + side * 6, -64, 7 + side * 23, -61, Painter::OutlineOf(fur), 1.1);
    }
}

void DrawRabbit(Painter& p, const Prop& prop)
{
    const Colour fur = prop.colour;
    p.Shadow(0, 0, 36, 5);
    // The tail is painted before the body, which hides its inner side and leaves a tuft showing at
    // the back.
    p.Circle(-32, -30, 9);
    p.Flat(palette::White);
    p.Ellipse(-6, -28, 28, 28);
    p.Fill(fur);
    p.Ellipse(12, -4, 14, 5);
    p.Fill(fur);
    // Each ear is drawn around its own centre and then turned. The angle is (8 - 14) * 0.025 =
    // -0.15 radians for one and 0.15 for the other, so the tips lean apart.
    for (double x : {8.0, 20.0}) {
        // Save and restore must stay paired, or the shift and turn of one ear would carry over to
        // the next ear and the head.
        cairo_save(p.Cairo());
        cairo_translate(p.Cairo(), x, -86);
        cairo_rotate(p.Cairo(), (x - 14) * 0.025);
        p.Ellipse(0, 0, 7, 20);
        p.Fill(fur);
        p.Ellipse(0, 2, 3.5, 14);
        p.Plain(palette::Pink.WithAlpha(0.8));
        cairo_restore(p.Cairo());
    }
    // The head spans y from -75 to -41 and covers the ears' lower ends, which reach down to about
    // -66.
    p.Circle(16, -58, 17);
    p.Fill(fur);
    p.DotEye(22, -62, 3);
    p.Circle(32, -55, 2.6);
    p.Plain(palette::Pink);
    Cheek(p, 22, -50, 4);
}

void DrawFox(Painter& p, const Prop& prop)
{
    const Colour fur = prop.colour;
    p.Shadow(0, 0, 56, 6);
    // Bushy tail with a white tip.
    p.MoveTo(-36, -44);
    p.CurveTo(-60, -40, -74, -56, -66, -74);
    p.CurveTo(-52, -70, -40, -60, -30, -52);
    p.Close();
    p.Fill(fur);
    // The white tip shares the point (-66, -74) with the end of the tail, so the two paths must be
    // moved together.
    p.MoveTo(-62, -60);
    p.CurveTo(-70, -64, -70, -70, -66, -74);
    p.CurveTo(-60, -72, -58, -68, -56, -64);
    p.Close();
    p.Plain(palette::White);
    // All four legs have the same charcoal, so the drawing order alone tells the far pair, under
    // the body, from the near pair over it.
    Leg(p, -28, -30, 9, palette::Charcoal);
    Leg(p, 22, -30, 9, palette::Charcoal);
    p.Ellipse(-2, -42, 38, 16);
    p.Fill(fur);
    Leg(p, -14, -26, 9, palette::Charcoal);
    Leg(p, 34, -26, 9, palette::Charcoal);
    p.Poly({26, -80, 30, -100, 42, -84});
    p.Fill(fur);
    p.Poly({40, -82, 50, -100, 54, -80});
    p.Fill(fur);
    // Head and snout are one path, so no outline crosses between them. The snout ends at (74,
    // -64), a point that the white jaw and the nose below use again.
    p.MoveTo(22, -70);
    p.CurveTo(22, -86, 50, -88, 56, -74);
    p.LineTo(74, -64);
    p.CurveTo(60, -56, 34, -52, 22, -70);
    p.Close();
    p.Fill(fur);
    p.MoveTo(42, -62);
    p.LineTo(74, -64);
    p.CurveTo(60, -56, 46, -56, 42, -62);
    p.Close();
    p.Plain(palette::White);
    p.Circle(74, -64, 3);
    p.Plain(palette::Ink);
    p.DotEye(46, -74, 3);
}

void DrawDuck(Painter& p, const Prop& prop)
{
    const Colour body = prop.colour;
    p.Shadow(0, 0, 40, 5);
    // The legs start at y = -16, a little above the belly line at about -14, so the body drawn
    // later covers their tops.
    p.Line(-8, -16, -8, -2, palette::Orange, 3);
    p.Line(4, -16, 4, -2, palette::Orange, 3);
    // The feet sit 6 units ahead of the legs (-2 for the leg at -8, 10 for the one at 4), so they
    // point the way the duck faces.
    p.Ellipse(-2, -2, 8, 2.5);
    p.Plain(palette::Orange);
    p.Ellipse(10, -2, 8, 2.5);
    p.Plain(palette::Orange);
    p.MoveTo(-48, -52);
    p.CurveTo(-40, -20, -20, -14, 4, -14);
    p.CurveTo(34, -14, 40, -32, 34, -44);
    p.CurveTo(20, -52, -20, -44, -48, -52);
    p.Close();
    p.Fill(body);
    p.Circle(26, -64, 17);
    p.Fill(body);
    p.MoveTo(40, -66);
    p.CurveTo(50, -68, 56, -64, 58, -60);
    p.CurveTo(50, -56, 44, -56, 40, -58);
    p.Close();
    p.Flat(palette::Orange);
    p.DotEye(30, -68, 3);
    // The wing lies wholly on the body, so a slightly darker shade and its own outline are what
    // set it apart.
    p.MoveTo(-24, -40);
    p.CurveTo(-10, -26, 12, -28, 18, -36);
    p.CurveTo(6, -42, -10, -44, -24, -40);
    p.Close();
    p.Fill(body.Darker(0.1));
}

void DrawCow(Painter& p, const Prop& prop)
{
    const Colour hide = prop.colour, spots = prop.accent;
    p.Shadow(0, 0, 60, 6);
    Limb(p, -48, -60, -56, -48, -58, -40, -56, -30, 3, hide);
    p.Circle(-56, -28, 4);
    p.Plain(spots);
    for (double x : {-40.0, 22.0}) {
        Leg(p, x, -34, 12, hide.Darker(0.08));
    }
    p.RoundRect(-52, -76, 90, 46, 20);
    p.Fill(hide);
    // Fill used up the body path, so the same rectangle is built again as the clip. Both copies
    // must keep the same numbers, or the spots will not fit the hide.
    p.RoundRect(-52, -76, 90, 46, 20);
    p.Clip();
    // The generator is seeded from the prop itself, so the spots belong to this cow and do not
    // depend on what was drawn before it.
    Random random(prop.detail);
    for (int i = 0; i < 4; ++i) {
        // Spots may cross the body's edge: a centre at x = 30 with a radius of 15 reaches 45,
        // while the body ends at 38. The clip trims them.
        p.Ellipse(random.Uniform(-44, 30), random.Uniform(-70, -38), random.Uniform(9, 15),
            random.Uniform(7, 11));
        p.Plain(spots);
    }
    // The clip has to end here, because the udder hangs below the body's lower edge at y = -30 and
    // would be cut off.
    p.Unclip();
    p.Ellipse(-6, -30, 9, 6);
    p.Fill(palette::Pink);
    for (double x : {-28.0, 34.0}) {
        Leg(p, x, -32, 12, hide);
        // The hoof is as wide as the leg, 12 units, and covers its last 7 units down to the
        // ground.
        p.RoundRect(x - 6, -7, 12, 7, 2);
        p.Plain(palette::Charcoal);
    }
    // Horns and ear go before the head, which hides their roots.
    p.Poly({40, -92, 36, -102, 46, -94});
    p.Flat(palette::Cream);
    p.Poly({60, -92, 66, -102, 56, -94});
    p.Flat(palette::Cream);
    p.Ellipse(34, -86, 8, 4);
    p.Fill(hide);
    p.RoundRect(38, -92, 26, 34, 12);
    p.Fill(hide);
    // The muzzle is 2 units wider than the head on both sides, so it reads as a separate, rounder
    // part.
    p.RoundRect(36, -70, 30, 18, 9);
    p.Fill(palette::Pink);
    p.Circle(45, -62, 2);
    p.Plain(palette::Ink);
    p.Circle(57, -62, 2);
    p.Plain(palette::Ink);
    p.DotEye(46, -80, 2.8);
    p.DotEye(58, -80, 2.8);
}

void DrawPig(Painter& p, const Prop& prop)
{
    const Colour skin = prop.colour;
    p.Shadow(0, 0, 52, 6);
    // The curl is stroked with a width in pixels, so unlike a Limb tail it stays equally thin at
    // every prop size. It starts inside the body, which then covers its root.
    p.MoveTo(-44, -48);
    p.CurveTo(-58, -54, -54, -66, -48, -60);
    p.CurveTo(-44, -56, -52, -50, -58, -56);
    p.Stroke(Painter::OutlineOf(skin), 2.4);
    for (double x : {-30.0, 22.0}) {
        Leg(p, x, -26, 12, skin.Darker(0.08));
    }
    p.Ellipse(-4, -44, 44, 28);
    p.Fill(skin);
    for (double x : {-18.0, 32.0}) {
        Leg(p, x, -22, 12, skin);
    }
    // The far ear goes behind the head; the near one, a touch darker, is painted after it and lies
    // in front.
    p.Poly({26, -74, 28, -92, 40, -78});
    p.Fill(skin);
    p.Circle(38, -58, 20);
    p.Fill(skin);
    p.Poly({44, -78, 54, -90, 54, -72});
    p.Fill(skin.Darker(0.05));
    p.Ellipse(56, -54, 9, 11);
    p.Fill(skin.Darker(0.06));
    p.Ellipse(55, -58, 1.8, 3);
    p.Plain(Painter::OutlineOf(skin));
    p.Ellipse(58, -51, 1.8, 3);
    p.Plain(Painter::OutlineOf(skin));
    p.DotEye(42, -66, 3);
    Cheek(p, 40, -50, 5);
}

void DrawSheep(Painter& p, const Prop& prop)
{
    const Colour wool = prop.colour;
    p.Shadow(0, 0, 54, 6);
    for (double x : {-30.0, -14.0, 16.0, 30.0}) {
        Leg(p, x, -30, 8, palette::Charcoal);
    }
    // The puffs are gathered into one path and painted as a union, so the outline follows the edge
    // of the fleece and not each circle.
    p.Begin();
    // Each row is a centre x, a centre y and a radius. Neighbours must overlap, or the fleece
    // falls into separate balls.
    const double puffs[][3] = {{-34, -46, 16}, {-18, -60, 18}, {4, -62, 18}, {24, -54, 16},
        {28, -38, 14}, {-8, -34, 20}, {-36, -34, 12}, {10, -36, 16}};
    for (const auto& puff : puffs) {
        p.AddCircle(puff[0], puff[1], puff[2]);
    }
    p.Blob(wool);
    p.Ellipse(38, -66, 8, 4);
    p.Fill(palette::Charcoal);
    p.Ellipse(44, -58, 12, 15);
    p.Fill(palette::Charcoal);
    // The tuft needs its own union after the head: it lies over the forehead, whereas the main
    // fleece lies behind the face.
    p.Begin();
    p.AddCircle(38, -72, 8);
    p.AddCircle(46, -74, 7);
    p.Blob(wool);
    p.DotEye(50, -60, 2.6);
    // A dark eye would vanish on the charcoal face, so a white disc goes over it, leaving a dark
    // ring of 2.6 - 1.6 = 1 unit.
    p.Circle(50, -60, 1.6);
    p.Plain(palette::White);
}

void DrawChicken(Painter& p, const Prop& prop)
{
    const Colour feathers = prop.colour;
    p.Shadow(0, 0, 34, 5);
    p.Line(-6, -22, -6, -2, palette::Orange, 3);
    p.Line(8, -22, 8, -2, palette::Orange, 3);
    // The tail feathers come before the body so that its outline runs over their front corner.
    p.Poly({-40, -80, -30, -50, -48, -60});
    p.Fill(feathers.Darker(0.1));
    p.MoveTo(-36, -60);
    p.CurveTo(-40, -30, -20, -20, 0, -20);
    p.CurveTo(24, -20, 30, -40, 28, -56);
    p.LineTo(14, -70);
    p.CurveTo(0, -56, -20, -58, -36, -60);
    p.Close();
    p.Fill(feathers);
    p.Ellipse(18, -74, 14, 16);
    p.Fill(feathers);
    // Three overlapping circles painted as one union give a comb with a bumpy edge and no lines
    // inside.
    p.Begin();
    p.AddCircle(12, -92, 5);
    p.AddCircle(19, -94, 5);
    p.AddCircle(25, -90, 4.5);
    p.Blob(palette::Red);
    p.Poly({30, -78, 40, -74, 30, -70});
    p.Flat(palette::Orange);
    p.Ellipse(30, -64, 3, 5);
    p.Flat(palette::Red);
    p.DotEye(22, -78, 2.8);
    p.MoveTo(-20, -48);
    p.CurveTo(-10, -34, 8, -36, 12, -44);
    p.CurveTo(0, -52, -12, -52, -20, -48);
    p.Close();
    p.Fill(feathers.Darker(0.08));
}

void DrawOwl(Painter& p, const Prop& prop)
{
    const Colour body = prop.colour;
    // The tufts are drawn first so that the body covers their base and the tips alone stand out.
    if (prop.variant == 1) {
        p.Poly({-28, -84, -34, -102, -14, -90});
        p.Fill(body);
        p.Poly({28, -84, 34, -102, 14, -90});
        p.Fill(body);
    }
    p.Ellipse(0, -50, 32, 48);
    p.Fill(body);
    p.Ellipse(0, -36, 20, 28);
    p.Plain(body.Lighter(0.4));
    for (int row = 0; row < 3; ++row) {
        for (int k = -1; k <= 1; ++k) {
            // Three rows of three marks, with the middle row shifted by half a step: x is -11, -2,
            // 7 in the first row and -6.5, 2.5, 11.5 in the second.
            const double x = k * 9 + (row % 2) * 4.5 - 2, y = -44 + row * 9;
            // Left open, so the three points make a small V and not a triangle.
            p.Poly({x - 3, y, x, y + 3, x + 3, y}, false);
            p.Stroke(body.Darker(0.2), 1.2);
        }
    }
    p.MoveTo(-30, -60);
    p.CurveTo(-44, -40, -38, -20, -26, -14);
    p.CurveTo(-24, -30, -24, -44, -30, -60);
    p.Close();
    p.Fill(body.Darker(0.1));
    p.MoveTo(30, -60);
    p.CurveTo(44, -40, 38, -20, 26, -14);
    p.CurveTo(24, -30, 24, -44, 30, -60);
    p.Close();
    p.Fill(body.Darker(0.1));
    for (int side : {-1, 1}) {
        // Eye discs of radius 12, 7 and 4 share one centre, so they must be painted from the
        // largest to the smallest.
        p.Circle(side * 13, -70, 12);
        p.Flat(palette::White);
        p.Circle(side * 13, -70, 7);
        p.Plain(palette::Orange);
        p.DotEye(side * 13, -70, 4);
    }
    p.Poly({-4, -62, 4, -62, 0, -54});
    p.Flat(palette::Orange);
    p.Ellipse(-8, -2, 7, 3);
    p.Flat(palette::Orange);
    p.Ellipse(8, -2, 7, 3);
    p.Flat(palette::Orange);
}

void DrawButterfly(Painter& p, const Prop& prop)
{
    const Colour wings = prop.colour;
    // The left half is the right half with x multiplied by -1, which keeps the wings symmetric.
    for (int side : {-1, 1}) {
        if (prop.variant == 1) {
            // The factors are written 2.0, 44.0 and 40.0 because a braced list of doubles refuses
            // a non-constant int; the calls in the other branch convert it without complaint. Both
            // branches leave an unpainted path for the shared Fill below.
            p.Poly({side * 2.0, -56, side * 44.0, -96, side * 40.0, -56});
        } else {
            p.MoveTo(side * 2, -56);
            p.CurveTo(side * 20, -100, side * 56, -94, side * 44, -62);
            p.CurveTo(side * 36, -54, side * 14, -52, side * 2, -56);
            p.Close();
        }
        p.Fill(wings);
        p.MoveTo(side * 2, -52);
        p.CurveTo(side * 30, -54, side * 40, -30, side * 22, -24);
        p.CurveTo(side * 12, -22, side * 4, -36, side * 2, -52);
        p.Close();
        p.Fill(wings.Lighter(0.15));
        p.Circle(side * 28, -74, 6);
        p.Plain(prop.accent);
        p.Circle(side * 20, -38, 4);
        p.Plain(prop.accent);
    }
    // The body is 8 units wide and covers the gap between the wings, whose roots are at x = -2 and
    // 2.
    p.Ellipse(0, -50, 4, 20);
    p.Fill(palette::Charcoal);
    p.MoveTo(-1, -68);
    p.CurveTo(-4, -80, -10, -86, -14, -88);
    p.Stroke(palette::Charcoal, 1.4);
    p.MoveTo(1, -68);
    p.CurveTo(4, -80, 10, -86, 14, -88);
    p.Stroke(palette::Charcoal, 1.4);
}

void DrawSnail(Painter& p, const Prop& prop)
{
    const Colour shell = prop.colour;
    const Colour skin = Colour::Hex(0xd9c7a1);
    p.Shadow(0, 0, 56, 5);
    // Foot, neck and head are a single outline, and the shell is painted over its back later.
    p.MoveTo(-60, 0);
    p.CurveTo(-60, -14, 30, -16, 40, -20);
    p.CurveTo(44, -40, 46, -52, 54, -52);
    p.CurveTo(64, -52, 62, -36, 60, -20);
    p.CurveTo(60, -8, 58, 0, 50, 0);
    p.Close();
    p.Fill(skin);
    p.Line(50, -50, 46, -70, skin.Darker(0.2), 2.4);
    p.Line(57, -50, 60, -70, skin.Darker(0.2), 2.4);
    p.DotEye(46, -72, 3);
    p.DotEye(60, -72, 3);
    p.Circle(-4, -42, 36);
    p.Fill(shell);
    p.MoveTo(-4, -42);
    for (int i = 0; i < 28; ++i) {
        // The spiral is a chain of short lines whose radius grows with the angle. The last point
        // has a = 12.15 radians, nearly two turns, and r = 33.05, which stays inside the shell's
        // radius of 36.
        const double a = i * 0.45, r = 2 + i * 1.15;
        p.LineTo(-4 + std::cos(a) * r, -42 + std::sin(a) * r);
    }
    p.Stroke(Painter::OutlineOf(shell), 2.4);
}

void DrawCrab(Painter& p, const Prop& prop)
{
    const Colour shell = prop.colour;
    p.Shadow(0, 0, 60, 5);
    for (int side : {-1, 1}) {
        for (int leg = 0; leg < 3; ++leg) {
            // Legs fan outwards, with feet at 46, 50 and 54 units from the middle. Their roots lie
            // under the shell, which is painted after the loop.
            Limb(p, side * 22, -24 + leg * 4, side * 40, -30 + leg * 8, side * 48, -16 + leg * 6,
                side * (46 + leg * 4), -2, 4, shell.Darker(0.08));
        }
        const bool raised = prop.variant == 0;
        // Arm and claw are both placed from this one point, so the raised and the low pose share
        // the drawing code below.
        const double clawX = side * 52, clawY = raised ? -76 : -44;
        Limb(p, side * 24, -36, side * 36, raised ? -50 : -40, side * 44, clawY + 12, clawX,
            clawY + 6, 5, shell);
        p.MoveTo(clawX, clawY + 10);
        p.CurveTo(
            clawX - side * 12, clawY, clawX - side * 8, clawY - 16, clawX + side * 4, clawY - 14);
        // This point, set back between the two tips, cuts the notch that makes the shape a pincer.
        p.LineTo(clawX + side * 2, clawY - 4);
        p.LineTo(clawX + side * 12, clawY - 8);
        p.CurveTo(clawX + side * 14, clawY + 2, clawX + side * 8, clawY + 12, clawX, clawY + 10);
        p.Close();
        p.Fill(shell);
        p.Line(side * 8, -44, side * 12, -60, Painter::OutlineOf(shell), 2.4);
        p.DotEye(side * 12, -62, 4);
    }
    p.Ellipse(0, -32, 32, 18);
    p.Fill(shell);
    p.MoveTo(-8, -28);
    p.CurveTo(-4, -22, 4, -22, 8, -28);
    p.Stroke(Painter::OutlineOf(shell), 1.8);
}

void DrawFish(Painter& p, const Prop& prop)
{
    const Colour body = prop.colour, stripes = prop.accent;
    const bool round = prop.variant == 0;
    // Both shapes share the code below through these radii and the centre: the round fish spans x
    // from -26 to 46, the slim one from -42 to 54, the tail not counted.
    const double rx = round ? 36 : 48, ry = round ? 30 : 19;
    const double cx = round ? 10 : 6, cy = -50;
    // The tail starts 6 units inside the body, so the body covers the joint.
    p.MoveTo(cx - rx + 6, cy);
    p.LineTo(cx - rx - 28, cy - 22);
    p.CurveTo(cx - rx - 20, cy - 6, cx - rx - 20, cy + 6, cx - rx - 28, cy + 22);
    p.Close();
    p.Fill(stripes);
    p.MoveTo(cx - 14, cy - ry + 2);
    p.CurveTo(cx - 8, cy - ry - 18, cx + 12, cy - ry - 16, cx + 16, cy - ry + 2);
    p.Close();
    p.Fill(stripes);
    p.Ellipse(cx, cy, rx, ry);
    p.Fill(body);
    p.Ellipse(cx, cy, rx, ry);
    p.Clip();
    for (int i = 0; i < 2; ++i) {
        // Stripes stand at -0.3 and +0.25 of the half length from the centre, which is x = -0.8
        // and 19 for the round fish.
        const double x = cx - rx * 0.3 + i * rx * 0.55;
        // Taller than the body by a tenth, so the clip gives the stripe ends the curve of the
        // body.
        p.Ellipse(x, cy, rx * 0.1, ry * 1.1);
        p.Plain(stripes.WithAlpha(0.9));
    }
    p.Unclip();
    // The stripes ran up to the edge and over the outline from Fill, so the edge is drawn once
    // more, after the clip is lifted.
    p.Ellipse(cx, cy, rx, ry);
    p.Outline(body);
    // Eye and mouth are placed as fractions of the radii so that they fit both shapes; on the
    // round fish the eye is at (29.8, -57.5).
    p.Eye(cx + rx * 0.55, cy - ry * 0.25, round ? 7 : 5.5);
    p.MoveTo(cx + rx * 0.86, cy + ry * 0.3);
    p.CurveTo(cx + rx * 0.8, cy + ry * 0.42, cx + rx * 0.7, cy + ry * 0.42, cx + rx * 0.66,
        cy + ry * 0.36);
    p.Stroke(Painter::OutlineOf(body), 1.6);
}

void DrawJellyfish(Painter& p, const Prop& prop)
{
    const Colour body = prop.colour;
    // The tentacles come first and start at y = -54, just above the rim at -52, so the bell
    // overlaps their tops.
    for (int i = 0; i < 5; ++i) {
        const double x = -24 + i * 12;
        p.MoveTo(x, -54);
        p.CurveTo(x - 8, -40, x + 8, -22, x - 2, 0);
        p.Stroke(body.Darker(0.1).WithAlpha(0.9), 2.6);
    }
    p.MoveTo(-36, -52);
    p.CurveTo(-38, -104, 38, -104, 36, -52);
    // Six scallops, each 12 units wide, run from right to left along the rim: 36 to 24, then on to
    // -36, where the path began. Changing the count or the width means changing both.
    for (int i = 0; i < 6; ++i) {
        const double x0 = 36 - i * 12;
        p.CurveTo(x0 - 2, -46, x0 - 10, -46, x0 - 12, -52);
    }
    p.Close();
    p.Ball(body.WithAlpha(0.92));
    p.DotEye(-10, -66, 3);
    p.DotEye(10, -66, 3);
    p.Ellipse(-20, -86, 7, 4);
    p.Plain(Colour{1, 1, 1, 0.5});
}

void DrawOctopus(Painter& p, const Prop& prop)
{
    const Colour skin = prop.colour;
    for (int i = 0; i < 6; ++i) {
        const double x = -34 + i * 13.6;
        // Odd arms curl to the right and even arms to the left, so neighbours do not run parallel.
        const double curl = (i % 2 ? 1 : -1) * 10;
        // The roots are drawn together to 0.6 of the spread, -20.4 to 20.4, so that the head
        // painted next hides them.
        Limb(p, x * 0.6, -42, x, -24, x + curl, -6, x + curl * 1.6, -12, 8, skin);
    }
    p.MoveTo(-36, -40);
    p.CurveTo(-44, -104, 44, -104, 36, -40);
    p.CurveTo(20, -30, -20, -30, -36, -40);
    p.Close();
    p.Fill(skin);
    p.Eye(-12, -56, 7);
    p.Eye(12, -56, 7);
    p.MoveTo(-6, -44);
    p.CurveTo(-2, -40, 2, -40, 6, -44);
    p.Stroke(Painter::OutlineOf(skin), 2);
    p.Ellipse(-14, -84, 8, 5);
    p.Plain(Colour{1, 1, 1, 0.3});
}

void DrawTurtle(Painter& p, const Prop& prop)
{
    const Colour skin = Colour::Hex(0x9ccf6a);
    const Colour shell = prop.colour;
    // Flippers and head go down before the shell, which covers their inner ends.
    p.Ellipse(-40, -32, 16, 7);
    p.Fill(skin);
    p.Ellipse(26, -30, 18, 8);
    p.Fill(skin);
    p.Ellipse(-26, -70, 20, 8);
    p.Fill(skin);
    p.Ellipse(28, -72, 22, 9);
    p.Fill(skin);
    p.Ellipse(56, -52, 16, 13);
    p.Fill(skin);
    p.DotEye(62, -55, 3);
    p.Ellipse(-4, -50, 46, 28);
    p.Fill(shell);
    // The shell path is built a second time because Fill used up the first; it now limits the
    // plates to the shell.
    p.Ellipse(-4, -50, 46, 28);
    p.Clip();
    for (int row = -1; row <= 1; ++row) {
        for (int column = -2; column <= 2; ++column) {
            // Outer rows are shifted by half a column, as in a honeycomb. For row -1 the remainder
            // is -1, which still counts as true, so both outer rows move. Their last plate is
            // centred at x = 51, beyond the shell's edge at 42, and the clip removes it.
            const double x = -4 + column * 22 + (row % 2 ? 11 : 0), y = -50 + row * 17;
            p.RoundPoly(
                {x - 9, y, x - 4, y - 8, x + 4, y - 8, x + 9, y, x + 4, y + 8, x - 4, y + 8}, 2);
            p.Plain(shell.Lighter(0.2));
        }
    }
    p.Unclip();
}

void DrawStarfish(Painter& p, const Prop& prop)
{
    const int arms = prop.variant == 1 ? 6 : 5;
    const double cy = -50;
    cairo_t* cr = p.Cairo();
    // Clears any path left over, since the outline is built with cairo calls directly, its number
    // of points depending on the arms.
    cairo_new_path(cr);
    for (int i = 0; i < arms * 2; ++i) {
        // Points go round from straight up, because y grows downwards, with even ones at the arm
        // tips and odd ones in the notches. Five arms give ten points, 36 degrees apart.
        const double a = -M_PI / 2 + M_PI * i / arms;
        const double r = i % 2 ? 20 : 48;
        const double x = std::cos(a) * r, y = cy + std::sin(a) * r;
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            // The angle half a step back lies midway between the previous point and this one; the
            // point there serves as both controls and bends the edge.
            const double pa = -M_PI / 2 + M_PI * (i - 0.5) / arms;
            const double pr = i % 2 ? 30 : 30;
            cairo_curve_to(cr, std::cos(pa) * pr, cy + std::sin(pa) * pr, std::cos(pa) * pr,
                cy + std::sin(pa) * pr, x, y);
        }
    }
    // The loop draws edges into points after the first, so the one from the last notch back to the
    // top tip is added here. Without it, closing the path would make that edge straight.
    const double pa = -M_PI / 2 - M_PI * 0.5 / arms;
    cairo_curve_to(cr, std::cos(pa) * 30, cy + std::sin(pa) * 30, std::cos(pa) * 30,
        cy + std::sin(pa) * 30, 0, cy - 48);
    cairo_close_path(cr);
    p.Fill(prop.colour);
    for (int i = 0; i < arms; ++i) {
        // Whole steps of a full turn match the even points above, so the dots run along the middle
        // of each arm.
        const double a = -M_PI / 2 + 2 * M_PI * i / arms;
        for (double r : {14.0, 26.0}) {
            p.Circle(std::cos(a) * r, cy + std::sin(a) * r, 2.4);
            p.Plain(prop.colour.Lighter(0.45));
        }
    }
}

void DrawShell(Painter& p, const Prop& prop)
{
    const Colour shell = prop.colour;
    if (prop.variant == 1) {
        // A spiral conch lying on its side.
        p.MoveTo(-56, -20);
        p.CurveTo(-40, -70, 20, -80, 50, -44);
        p.CurveTo(58, -30, 50, -10, 30, -6);
        p.CurveTo(0, 0, -30, -4, -56, -20);
        p.Close();
        p.Fill(shell);
        // The ridges follow the whorls by moving right as i grows: they start at x = -28, -10 and
        // 8 and end at 2, 24 and 46.
        for (int i = 1; i <= 3; ++i) {
            p.MoveTo(-46 + i * 18, -18 - i * 4);
            p.CurveTo(-40 + i * 18, -50, -30 + i * 20, -56, -20 + i * 22, -50 + i * 6);
            p.Stroke(Painter::OutlineOf(shell).WithAlpha(0.5), 1.6);
        }
        p.Ellipse(30, -22, 14, 9);
        p.Plain(Colour::Hex(0xf7b6c2));
        return;
    }
    p.MoveTo(0, -6);
    p.CurveTo(-30, -10, -50, -40, -40, -66);
    p.CurveTo(-26, -92, 26, -92, 40, -66);
    p.CurveTo(50, -40, 30, -10, 0, -6);
    p.Close();
    p.Fill(shell);
    for (int i = -3; i <= 3; ++i) {
        // Seven ribs spread from one point. The outer ones end lower, at y = -62 against -80 in
        // the middle, to follow the arched top.
        p.Line(0, -8, i * 12, -80 + std::abs(i) * 6, Painter::OutlineOf(shell).WithAlpha(0.5), 1.6);
    }
    // The hinge goes last and covers the point at (0, -8) where the ribs meet.
    p.RoundRect(-12, -10, 24, 10, 4);
    p.Fill(shell.Darker(0.08));
}

} // namespace vistrel::levelgen::art
