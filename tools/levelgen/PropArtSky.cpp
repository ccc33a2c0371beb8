// Sky and space props: sun, clouds, birds, balloons, kites, planets, moons, rockets,
// flying saucers, astronauts, satellites, comets, asteroids and stars.

#include "tools/levelgen/Palette.h"
#include "tools/levelgen/PropArt.h"
#include "tools/levelgen/Random.h"

#include <cmath>

namespace vistrel::levelgen::art {

// The sun is centred on (0, -50) and built from the back: halo, rays, disc, face. The halo's
// radius of 49 encloses the rays, which reach 47.
void DrawSun(Painter& p, const Prop& prop)
{
    const double cx = 0, cy = -50;
    cairo_t* cr = p.Cairo();
    p.Circle(cx, cy, 49);
    p.Plain(prop.colour.WithAlpha(0.18));
    const int rays = prop.variant == 1 ? 8 : 12;
    for (int i = 0; i < rays; ++i) {
        const double angle = 2 * M_PI * i / rays;
        const double c = std::cos(angle), s = std::sin(angle);
        if (prop.variant == 2) {
            // Variant 2 has dots in place of rays. They cover radii 35 to 45, so they stand clear
            // of the disc at 30.
            p.Circle(cx + c * 40, cy + s * 40, 5);
            p.Flat(prop.colour.Lighter(0.15));
            continue;
        }
        // This is half the ray's width as an angle in radians. With 8 rays 45 degrees apart each
        // can be about 30 degrees wide; with 12 rays 30 degrees apart, about 18.
        const double w = prop.variant == 1 ? 0.26 : 0.16;
        p.Poly({cx + std::cos(angle - w) * 33, cy + std::sin(angle - w) * 33, cx + c * 47,
            cy + s * 47, cx + std::cos(angle + w) * 33, cy + std::sin(angle + w) * 33});
        p.Flat(prop.colour.Lighter(0.1));
    }
    p.Circle(cx, cy, 30);
    p.Ball(prop.colour);
    // A calm smile: friendly, not a cartoon character.
    cairo_new_path(cr);
    // With y pointing down, angles from 36 to 144 degrees trace the lower part of the circle,
    // which makes the mouth curve upwards at its ends.
    cairo_arc(cr, cx, cy + 2, 12, 0.2 * M_PI, 0.8 * M_PI);
    p.Stroke(Painter::OutlineOf(prop.colour), 2.2);
    p.DotEye(cx - 9, cy - 6, 3);
    p.DotEye(cx + 9, cy - 6, 3);
    p.Ellipse(cx - 17, cy + 6, 5, 3);
    p.Plain(palette::Pink.WithAlpha(0.45));
    p.Ellipse(cx + 17, cy + 6, 5, 3);
    p.Plain(palette::Pink.WithAlpha(0.45));
}

void DrawCloud(Painter& p, const Prop& prop)
{
    const Colour white = prop.colour;
    p.Begin();
    // Each case only adds shapes to the path opened by Begin, and the one Blob call afterwards
    // paints them. The wide ellipse in each case has its lowest edge exactly on y = 0. Any variant
    // other than 0 or 1 gets the last, two-humped form.
    switch (prop.variant) {
    case 0:
        p.AddEllipse(0, -22, 82, 22);
        p.AddCircle(-38, -36, 26);
        p.AddCircle(0, -55, 36);
        p.AddCircle(38, -40, 28);
        break;
    case 1:
        p.AddEllipse(0, -20, 86, 20);
        p.AddCircle(-50, -30, 22);
        p.AddCircle(-18, -50, 30);
        p.AddCircle(22, -62, 34);
        p.AddCircle(55, -35, 24);
        break;
    default:
        p.AddEllipse(0, -24, 70, 24);
        p.AddCircle(-25, -48, 30);
        p.AddCircle(25, -48, 30);
        break;
    }
    p.Blob(white);
    p.Ellipse(-20, -58, 18, 8);
    p.Plain(Colour{1, 1, 1, 0.55});
}

void DrawBird(Painter& p, const Prop& prop)
{
    const Colour body = prop.colour;
    const Colour wing = prop.accent;
    // Tail to the left, head to the right.
    p.Poly({-48, -48, -28, -40, -46, -30});
    p.Fill(wing);
    p.Ellipse(-2, -42, 34, 20);
    p.Fill(body);
    p.Circle(30, -52, 15);
    p.Fill(body);
    p.Poly({42, -56, 56, -50, 42, -46});
    p.Flat(palette::Orange);
    p.DotEye(33, -56, 3.2);
    // Both wings start and end inside the body, so the wing is filled last and looks attached to
    // the near side. The raised tip reaches -100; the lowered one goes to 2, slightly below the
    // origin.
    if (prop.variant == 0) {
        // Wing raised, swept back.
        p.MoveTo(-16, -50);
        p.CurveTo(-30, -64, -40, -84, -34, -100);
        p.CurveTo(-22, -92, -4, -78, 14, -52);
        p.Close();
    } else {
        // Wing lowered.
        p.MoveTo(-16, -40);
        p.CurveTo(-28, -26, -36, -10, -30, 2);
        p.CurveTo(-16, -6, 0, -18, 14, -36);
        p.Close();
    }
    p.Fill(wing);
}

void DrawBalloon(Painter& p, const Prop& prop)
{
    cairo_t* cr = p.Cairo();
    // The string's lower end is the prop's origin. String, knot and balloon are painted in that
    // order, so the knot covers the string's top and the balloon meets the knot at -38.
    p.MoveTo(0, -36);
    p.CurveTo(-8, -26, 8, -14, 0, 0);
    p.Stroke(palette::Ink.WithAlpha(0.7), 1.4);
    p.Poly({0, -38, -5, -32, 5, -32});
    p.Flat(prop.colour);
    if (prop.variant == 1) {
        // A heart.
        p.MoveTo(0, -38);
        p.CurveTo(-40, -62, -34, -100, -14, -98);
        p.CurveTo(-6, -98, -1, -92, 0, -86);
        p.CurveTo(1, -92, 6, -98, 14, -98);
        p.CurveTo(34, -100, 40, -62, 0, -38);
        p.Close();
        p.Ball(prop.colour);
    } else {
        p.MoveTo(0, -38);
        p.CurveTo(-40, -50, -30, -100, 0, -100);
        p.CurveTo(30, -100, 40, -50, 0, -38);
        p.Close();
        p.Ball(prop.colour);
    }
    cairo_new_path(cr);
    p.Ellipse(-10, -82, 5, 9);
    p.Plain(Colour{1, 1, 1, 0.6});
}

void DrawKite(Painter& p, const Prop& prop)
{
    const Colour a = prop.colour, b = prop.accent;
    if (prop.variant == 1) {
        p.Poly({0, -100, -40, -52, 0, -60});
        p.Fill(a);
        p.Poly({0, -100, 40, -52, 0, -60});
        p.Fill(b);
    } else {
        // Four panels meet at (0, -60). Opposite panels share a colour, so neighbours always
        // differ.
        p.Poly({0, -100, -30, -70, 0, -60});
        p.Fill(a);
        p.Poly({0, -100, 30, -70, 0, -60});
        p.Fill(b);
        p.Poly({-30, -70, 0, -34, 0, -60});
        p.Fill(b);
        p.Poly({30, -70, 0, -34, 0, -60});
        p.Fill(a);
    }
    // The tail hangs from the notch at -60 on the dart-shaped kite and from the bottom corner at
    // -34 on the diamond.
    const double tailTop = prop.variant == 1 ? -60 : -34;
    p.MoveTo(0, tailTop);
    p.CurveTo(-14, tailTop + 14, 14, -14, 0, 0);
    p.Stroke(palette::Ink.WithAlpha(0.7), 1.4);
    for (int i = 1; i <= 3; ++i) {
        const double t = i / 4.0;
        const double y = tailTop + (0 - tailTop) * t;
        const double x = std::sin(t * M_PI * 2) * 7;
        // A bow is two triangles touching at (x, y), each 7 wide and 10 high. Bows 1 and 3 take
        // the main colour, bow 2 the accent.
        p.Poly({x, y, x - 7, y - 5, x - 7, y + 5});
        p.Flat(i % 2 ? a : b);
        p.Poly({x, y, x + 7, y - 5, x + 7, y + 5});
        p.Flat(i % 2 ? a : b);
    }
}

void DrawPlanet(Painter& p, const Prop& prop)
{
    cairo_t* cr = p.Cairo();
    // The ringed planet is smaller so that the ring, 72 to either side, stands well clear of it.
    const double r = prop.variant == 1 ? 34 : 46;
    const double cy = -50;
    if (prop.variant == 1) {
        // Back half of the ring behind the planet.
        p.Ellipse(0, cy, 72, 16);
        p.Stroke(prop.accent.Darker(0.2), 7);
    }
    p.Circle(0, cy, r);
    p.Ball(prop.colour);
    p.Circle(0, cy, r);
    // The bands are 1.2 times as wide as the planet, so they need this clip to end at its edge. It
    // has to be lifted before the front of the ring, which reaches far outside the disc.
    p.Clip();
    Random random(prop.detail);
    for (int band = 0; band < 3; ++band) {
        // Bands sit at a quarter, half and three quarters of the height, moved by up to 4. For r =
        // 46 the unmoved centres are -73, -50 and -27.
        const double y = cy - r + r * 2 * (0.25 + band * 0.25) + random.Uniform(-4, 4);
        p.Ellipse(0, y, r * 1.2, r * 0.08 + random.Uniform(0, 3));
        p.Plain(prop.colour.Darker(0.18).WithAlpha(0.7));
    }
    p.Circle(r * 0.25, cy + r * 0.2, r * 0.14);
    p.Plain(prop.colour.Darker(0.25).WithAlpha(0.6));
    p.Unclip();
    if (prop.variant == 1) {
        // Front half of the ring over the planet.
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, 0, cy);
        // Scaling turns a unit half circle into the lower half of the ring's ellipse. The restore
        // must come before the stroke: the path keeps its shape, while the pen would otherwise be
        // stretched and squashed along with it.
        cairo_scale(cr, 72, 16);
        cairo_arc(cr, 0, 0, 1, 0, M_PI);
        cairo_restore(cr);
        p.Stroke(prop.accent, 7);
    }
}

void DrawMoon(Painter& p, const Prop& prop)
{
    const double cy = -50;
    if (prop.variant == 1) {
        // A crescent: the full disc with a bite taken out.
        p.MoveTo(0, cy - 46);
        // The outer arc runs down the right side from (0, -96) to (0, -4). The second arc must be
        // the negative one, going back up through angle 0, so that the inner edge also bulges
        // right. It reaches x = 24 against 46 outside, making the crescent 22 thick at its middle.
        cairo_arc(p.Cairo(), 0, cy, 46, -M_PI / 2, M_PI / 2);
        cairo_arc_negative(p.Cairo(), -14, cy, 38, M_PI * 0.4, -M_PI * 0.4);
        p.Close();
        p.Ball(prop.colour);
        return;
    }
    p.Circle(0, cy, 46);
    p.Ball(prop.colour);
    const double craters[][3] = {{-16, -64, 9}, {14, -38, 12}, {18, -70, 6}, {-18, -32, 5}};
    for (const auto& c : craters) {
        p.Circle(c[0], c[1], c[2]);
        p.Plain(prop.colour.Darker(0.2));
        // The lighter floor is shifted down and right by a fifth of the radius, leaving a thicker
        // dark rim at the upper left. At 0.7 of the radius it still fits inside the crater.
        p.Circle(c[0] + c[2] * 0.2, c[1] + c[2] * 0.2, c[2] * 0.7);
        p.Plain(prop.colour.Darker(0.1));
    }
}

// Parts overlap from back to front: the nozzle hides the top of the flame, the hull hides the top
// of the nozzle and the inner edges of the fins, and the nose and window lie on the hull. Only the
// trim takes the prop's colour.
void DrawRocket(Painter& p, const Prop& prop)
{
    const Colour body = palette::White;
    const Colour trim = prop.colour;
    // Flame.
    p.MoveTo(-9, -16);
    p.CurveTo(-12, -4, -4, 4, 0, 8);
    p.CurveTo(4, 4, 12, -4, 9, -16);
    p.Close();
    p.Flat(palette::Orange);
    p.MoveTo(-5, -16);
    p.CurveTo(-6, -8, -2, -2, 0, 2);
    p.CurveTo(2, -2, 6, -8, 5, -16);
    p.Close();
    p.Plain(palette::Yellow);
    if (prop.variant == 1) {
        p.Poly({-16, -50, -30, -14, -14, -20});
        p.Fill(trim);
        p.Poly({16, -50, 30, -14, 14, -20});
        p.Fill(trim);
    } else {
        p.RoundPoly({-16, -44, -28, -30, -28, -10, -14, -18}, 3);
        p.Fill(trim);
        p.RoundPoly({16, -44, 28, -30, 28, -10, 14, -18}, 3);
        p.Fill(trim);
    }
    p.RoundRect(-12, -22, 24, 8, 2);
    p.Fill(palette::Grey);
    p.MoveTo(0, -100);
    p.CurveTo(22, -84, 20, -40, 14, -20);
    p.LineTo(-14, -20);
    p.CurveTo(-20, -40, -22, -84, 0, -100);
    p.Close();
    p.Fill(body);
    p.MoveTo(0, -100);
    p.CurveTo(12, -92, 16, -84, 17, -78);
    p.LineTo(-17, -78);
    p.CurveTo(-16, -84, -12, -92, 0, -100);
    p.Close();
    p.Fill(trim);
    p.Circle(0, -58, 9);
    p.Fill(palette::Grey);
    p.Circle(0, -58, 6);
    p.Ball(palette::Sky);
    p.Line(0, -44, 0, -24, trim, 3);
}

void DrawUfo(Painter& p, const Prop& prop)
{
    // Tractor beam first, under the saucer.
    if (prop.variant == 1) {
        p.Poly({-16, -38, 16, -38, 34, 0, -34, 0});
        p.Plain(Colour{1, 1, 0.75, 0.32});
    }
    p.Ellipse(0, -58, 24, 22);
    p.Ball(palette::Glass.WithAlpha(0.9));
    p.Circle(0, -60, 8);
    p.Flat(palette::Lime);
    p.DotEye(-3, -62, 1.6);
    p.DotEye(3, -62, 1.6);
    // The saucer comes after the dome and the pilot, so it hides the lower part of both and they
    // seem to sit inside. It also covers the beam's upper edge at -38.
    p.Ellipse(0, -46, 50, 14);
    p.Fill(prop.colour);
    p.Ellipse(0, -49, 34, 5);
    p.Plain(prop.colour.Lighter(0.35));
    for (int i = -2; i <= 2; ++i) {
        // The lights rise by 1.5 per step from the middle to follow the curved hull: -40, -41.5,
        // -43. For negative i the remainder is -1, which still counts as true, so the colours are
        // the same on both sides.
        p.Circle(i * 18, -40 + std::abs(i) * -1.5, 3.5);
        p.Flat(i % 2 ? palette::Yellow : palette::Pink);
    }
}

void DrawAstronaut(Painter& p, const Prop& prop)
{
    const Colour suit = palette::White;
    // The backpack is first because everything else lies in front of it; the helmet is last and
    // covers the tops of the body and arms. The accent colours the boots and the raised glove, the
    // main colour only the visor.
    p.RoundRect(-24, -70, 48, 40, 8);
    p.Fill(palette::Grey);
    // Legs, body, arms; the right arm waves.
    p.RoundRect(-20, -34, 16, 32, 6);
    p.Fill(suit);
    p.RoundRect(4, -34, 16, 32, 6);
    p.Fill(suit);
    p.RoundRect(-21, -6, 18, 7, 3);
    p.Fill(prop.accent);
    p.RoundRect(3, -6, 18, 7, 3);
    p.Fill(prop.accent);
    p.RoundRect(-22, -66, 44, 40, 12);
    p.Fill(suit);
    p.RoundRect(-10, -54, 20, 12, 3);
    p.Flat(palette::Grey.Lighter(0.3));
    p.Circle(-4, -48, 2.4);
    p.Plain(palette::Red);
    p.Circle(4, -48, 2.4);
    p.Plain(palette::Lime);
    p.RoundPoly({-20, -62, -34, -46, -30, -40, -18, -52}, 5);
    p.Fill(suit);
    p.RoundPoly({20, -62, 36, -82, 42, -78, 26, -54}, 5);
    p.Fill(suit);
    p.Circle(40, -84, 6);
    p.Fill(prop.accent);
    p.Circle(0, -80, 20);
    p.Fill(suit);
    p.Ellipse(2, -80, 14, 11);
    p.Ball(prop.colour);
    p.Ellipse(-3, -84, 5, 3);
    p.Plain(Colour{1, 1, 1, 0.7});
}

void DrawSatellite(Painter& p, const Prop& prop)
{
    const double panelWidth = prop.variant == 1 ? 30 : 36;
    for (int side : {-1, 1}) {
        p.Line(side * 12, -50, side * 20, -50, palette::Grey, 3);
        // Rect takes the left edge, so the left panel starts a full panel width beyond its strut.
        // With 36 that is -56, and the right panel starts at 20.
        const double x = side < 0 ? -20 - panelWidth : 20;
        p.Rect(x, -62, panelWidth, 24);
        p.Fill(prop.colour);
        for (int k = 1; k < 3; ++k) {
            p.Line(x + panelWidth * k / 3, -62, x + panelWidth * k / 3, -38,
                Painter::OutlineOf(prop.colour), 1.2);
        }
        p.Line(x, -50, x + panelWidth, -50, Painter::OutlineOf(prop.colour), 1.2);
    }
    // The body is painted after the struts and covers their inner ends, which start 1 unit inside
    // its sides.
    p.RoundRect(-13, -64, 26, 28, 4);
    p.Fill(palette::Gold);
    p.Line(0, -64, 0, -82, palette::Grey, 2.4);
    if (prop.variant == 1) {
        p.Ellipse(0, -86, 12, 5);
        p.Fill(palette::White);
    } else {
        p.Circle(0, -84, 4);
        p.Fill(palette::Red);
    }
}

void DrawComet(Painter& p, const Prop& prop)
{
    // Head at the right, tail streaming left.
    p.MoveTo(30, -62);
    p.CurveTo(0, -64, -40, -72, -92, -84);
    p.CurveTo(-50, -56, -20, -40, 30, -38);
    p.Close();
    p.Plain(prop.colour.WithAlpha(0.45));
    p.MoveTo(30, -58);
    p.CurveTo(0, -58, -30, -62, -70, -70);
    p.CurveTo(-30, -52, 0, -44, 30, -42);
    p.Close();
    p.Plain(prop.colour.Lighter(0.4).WithAlpha(0.7));
    // The head comes last. Its radius of 14 is enough to hide the blunt ends of both tails at x =
    // 30, the larger of which is 24 high.
    p.Circle(32, -50, 14);
    p.Ball(prop.colour.Lighter(0.2));
}

void DrawAsteroid(Painter& p, const Prop& prop)
{
    // One generator supplies the nine corner radii first and then x, y and size for each crater.
    // Changing the number of corners would therefore move the craters of an existing prop as well.
    Random random(prop.detail);
    const int corners = 9;
    cairo_t* cr = p.Cairo();
    cairo_new_path(cr);
    for (int i = 0; i < corners; ++i) {
        const double angle = 2 * M_PI * i / corners;
        // The radius varies from about 34.4 to 44.1, and x is stretched by 1.15 to make the rock
        // wider than it is high.
        const double r = 42 * random.Uniform(0.82, 1.05);
        const double x = std::cos(angle) * r * 1.15, y = -50 + std::sin(angle) * r;
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
    p.Ball(prop.colour);
    for (int i = 0; i < 3; ++i) {
        const double x = random.Uniform(-24, 24), y = random.Uniform(-72, -30);
        const double r = random.Uniform(5, 9);
        p.Circle(x, y, r);
        p.Plain(prop.colour.Darker(0.22));
    }
}

void DrawStar(Painter& p, const Prop& prop)
{
    const int points = prop.variant == 1 ? 6 : 5;
    cairo_t* cr = p.Cairo();
    cairo_new_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Starting at -90 degrees puts the first tip straight up at (0, -98). Tips and inner
        // corners alternate at half steps: 36 degrees apart for five points, 30 for six.
        const double angle = -M_PI / 2 + M_PI * i / points;
        const double r = i % 2 ? 20 : 48;
        const double x = std::cos(angle) * r, y = -50 + std::sin(angle) * r;
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
    // The join style belongs to the cairo context, not to the path, so it can follow the closed
    // path but must be set before Ball paints.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    p.Ball(prop.colour);
}

} // namespace vistrel::levelgen::art
