/*
 * Builds vector shapes on a cairo context and paints them with shaded fills and dark outlines. A
 * shape call leaves its path in the context, and the paint call after it colours that path and
 * uses it up, so a path must be built anew for the next paint. Calls such as Circle and Poly drop
 * any unpainted path first, while Begin followed by the Add calls gathers several shapes into one
 * for Blob. Eye, Line, Shadow and Shine do both steps themselves. Clip also takes the current path
 * and stays in force until Unclip.
 */
#include "tools/levelgen/Painter.h"

#include "tools/levelgen/Palette.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vistrel::levelgen {

namespace {

void SetSource(cairo_t* cr, const Colour& c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void AddStop(cairo_pattern_t* pattern, double offset, const Colour& c)
{
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, c.a);
}

} // namespace

// The outline grows with the unit but stays between 1.6 and 3.2: a unit of 0.5 gives 1.4, raised
// to 1.6; 1 gives 2.8; 2 gives 5.6, cut to 3.2.
Painter::Painter(cairo_t* cr, double unit)
    : _cr(cr)
    , _unit(unit)
    , _outline(std::clamp(unit * 100 * 0.028, 1.6, 3.2))
{
}

// Takes its alpha from the fill, so a translucent shape gets an equally translucent outline.
Colour Painter::OutlineOf(const Colour& colour)
{
    return colour.Darker(0.55).Mixed(palette::Ink, 0.3).WithAlpha(colour.a);
}

void Painter::Circle(double cx, double cy, double r)
{
    cairo_new_path(_cr);
    cairo_arc(_cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(_cr);
}

void Painter::Ellipse(double cx, double cy, double rx, double ry)
{
    cairo_new_path(_cr);
    cairo_save(_cr);
    cairo_translate(_cr, cx, cy);
    // A zero scale would put the context into an error state and stop all later drawing, hence the
    // tiny floor.
    cairo_scale(_cr, std::max(rx, 1e-3), std::max(ry, 1e-3));
    cairo_arc(_cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(_cr);
    // Restoring keeps the path but drops the scale, so a later outline has even width instead of
    // being squashed with the ellipse.
    cairo_restore(_cr);
}

void Painter::Rect(double x, double y, double w, double h)
{
    cairo_new_path(_cr);
    cairo_rectangle(_cr, x, y, w, h);
}

void Painter::RoundRect(double x, double y, double w, double h, double r)
{
    // A radius over half a side would make the corner arcs overlap. For 40 by 10 with r = 8 it
    // becomes 5, and the short ends turn into half circles.
    r = std::min({r, w / 2, h / 2});
    cairo_new_path(_cr);
    cairo_arc(_cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(_cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(_cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(_cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(_cr);
}

void Painter::Poly(std::initializer_list<double> points, bool closed)
{
    cairo_new_path(_cr);
    const double* p = points.begin();
    // Values are read as x, y pairs; a lone last value is ignored and an empty list leaves an
    // empty path.
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        if (i == 0) {
            cairo_move_to(_cr, p[i], p[i + 1]);
        } else {
            cairo_line_to(_cr, p[i], p[i + 1]);
        }
    }
    if (closed) {
        cairo_close_path(_cr);
    }
}

// Neighbouring points must differ, the last and first included, because each edge's length is used
// as a divisor. The shape closes itself, so the first point is not repeated at the end.
void Painter::RoundPoly(std::initializer_list<double> points, double r)
{
    std::vector<std::pair<double, double>> corners;
    const double* p = points.begin();
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        corners.emplace_back(p[i], p[i + 1]);
    }
    const size_t n = corners.size();
    cairo_new_path(_cr);
    for (size_t i = 0; i < n; ++i) {
        const auto [x0, y0] = corners[(i + n - 1) % n];
        const auto [x1, y1] = corners[i];
        const auto [x2, y2] = corners[(i + 1) % n];
        const double lengthIn = std::hypot(x1 - x0, y1 - y0);
        const double lengthOut = std::hypot(x2 - x1, y2 - y1);
        // At most half of each edge is cut, so the cuts at its two ends cannot cross. With r = 10
        // and edges of 12 and 30, the cut is 6.
        const double cut = std::min({r, lengthIn / 2, lengthOut / 2});
        const double ax = x1 + (x0 - x1) * cut / lengthIn, ay = y1 + (y0 - y1) * cut / lengthIn;
        const double bx = x1 + (x2 - x1) * cut / lengthOut, by = y1 + (y2 - y1) * cut / lengthOut;
        if (i == 0) {
            cairo_move_to(_cr, ax, ay);
        } else {
            cairo_line_to(_cr, ax, ay);
        }
        // Both control points sit on the corner, which pulls the curve closer to it than a
        // circular arc would run.
        cairo_curve_to(_cr, x1, y1, x1, y1, bx, by);
    }
    cairo_close_path(_cr);
}

void Painter::MoveTo(double x, double y)
{
    cairo_new_path(_cr);
    cairo_move_to(_cr, x, y);
}

void Painter::LineTo(double x, double y)
{
    cairo_line_to(_cr, x, y);
}

void Painter::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    cairo_curve_to(_cr, x1, y1, x2, y2, x3, y3);
}

void Painter::Close()
{
    cairo_close_path(_cr);
}

void Painter::Begin()
{
    cairo_new_path(_cr);
}

void Painter::AddCircle(double cx, double cy, double r)
{
    // Without a new sub-path, cairo would draw a line from the previous shape to the start of this
    // arc.
    cairo_new_sub_path(_cr);
    cairo_arc(_cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(_cr);
}

void Painter::AddEllipse(double cx, double cy, double rx, double ry)
{
    cairo_new_sub_path(_cr);
    cairo_save(_cr);
    cairo_translate(_cr, cx, cy);
    cairo_scale(_cr, std::max(rx, 1e-3), std::max(ry, 1e-3));
    cairo_arc(_cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(_cr);
    cairo_restore(_cr);
}

// Paints overlapping shapes as one mass. The double-width stroke goes down first and the fill then
// covers its inner half, along with the outlines where parts overlap, leaving one outline width
// around the whole. The winding rule keeps overlaps of shapes drawn in the same direction filled.
void Painter::Blob(const Colour& colour)
{
    cairo_set_fill_rule(_cr, CAIRO_FILL_RULE_WINDING);
    SetSource(_cr, OutlineOf(colour));
    cairo_set_line_width(_cr, Px(_outline) * 2);
    cairo_set_line_join(_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(_cr);
    double x0, y0, x1, y1;
    cairo_path_extents(_cr, &x0, &y0, &x1, &y1);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y0, 0, y1);
    AddStop(gradient, 0, colour.Lighter(0.22));
    AddStop(gradient, 0.55, colour);
    AddStop(gradient, 1, colour.Darker(0.16));
    cairo_set_source(_cr, gradient);
    cairo_fill(_cr);
    cairo_pattern_destroy(gradient);
}

void Painter::Outline(const Colour& colour)
{
    OutlinePath(colour);
}

void Painter::Clip()
{
    // Saved before clipping because a cairo clip can only shrink; the matching Unclip restores the
    // old one, and also undoes colour and line settings made in between.
    cairo_save(_cr);
    cairo_clip(_cr);
}

void Painter::Unclip()
{
    cairo_restore(_cr);
}

// Painted back to front. For r = 10 the pupil has radius 5.8 and sits 2 right and 1 down, so it
// stays within the white, and the glint stays within the pupil.
void Painter::Eye(double x, double y, double r)
{
    Circle(x, y, r);
    Flat(palette::White);
    Circle(x + r * 0.2, y + r * 0.1, r * 0.58);
    Plain(palette::Ink);
    Circle(x + r * 0.02, y - r * 0.18, r * 0.22);
    Plain(palette::White);
}

void Painter::DotEye(double x, double y, double r)
{
    Circle(x, y, r);
    Plain(palette::Ink);
    Circle(x - r * 0.3, y - r * 0.3, r * 0.38);
    Plain(palette::White);
}

void Painter::OutlinePath(const Colour& colour)
{
    SetSource(_cr, OutlineOf(colour));
    cairo_set_line_width(_cr, Px(_outline));
    cairo_set_line_join(_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(_cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(_cr);
}

// The gradient runs over the path's own height, so shading fits any size: from y = 10 to 50, the
// plain colour falls at 32. The fill preserves the path for the outline that follows.
void Painter::Fill(const Colour& colour)
{
    double x0, y0, x1, y1;
    cairo_path_extents(_cr, &x0, &y0, &x1, &y1);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y0, 0, y1);
    AddStop(gradient, 0, colour.Lighter(0.22));
    AddStop(gradient, 0.55, colour);
    AddStop(gradient, 1, colour.Darker(0.14));
    cairo_set_source(_cr, gradient);
    cairo_fill_preserve(_cr);
    // The context holds its own reference to the gradient, so this releases just the one made
    // here.
    cairo_pattern_destroy(gradient);
    OutlinePath(colour);
}

void Painter::Flat(const Colour& colour)
{
    SetSource(_cr, colour);
    cairo_fill_preserve(_cr);
    OutlinePath(colour);
}

void Painter::Plain(const Colour& colour)
{
    SetSource(_cr, colour);
    cairo_fill(_cr);
}

// Light comes from the upper left: on a 100 by 100 shape the brightest point is at (35, 30), and
// the shade deepens towards a circle of radius 65 around (45, 45). The longer side sets that
// radius.
void Painter::Ball(const Colour& colour)
{
    double x0, y0, x1, y1;
    cairo_path_extents(_cr, &x0, &y0, &x1, &y1);
    const double w = x1 - x0, h = y1 - y0;
    cairo_pattern_t* gradient = cairo_pattern_create_radial(
        x0 + w * 0.35, y0 + h * 0.3, 0, x0 + w * 0.45, y0 + h * 0.45, std::max(w, h) * 0.65);
    AddStop(gradient, 0, colour.Lighter(0.35));
    AddStop(gradient, 0.5, colour);
    AddStop(gradient, 1, colour.Darker(0.22));
    cairo_set_source(_cr, gradient);
    cairo_fill_preserve(_cr);
    cairo_pattern_destroy(gradient);
    OutlinePath(colour);
}

void Painter::Stroke(const Colour& colour, double pixels, bool round)
{
    SetSource(_cr, colour);
    cairo_set_line_width(_cr, Px(pixels));
    cairo_set_line_cap(_cr, round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(_cr);
}

void Painter::Line(double x1, double y1, double x2, double y2, const Colour& colour, double pixels)
{
    cairo_new_path(_cr);
    cairo_move_to(_cr, x1, y1);
    cairo_line_to(_cr, x2, y2);
    Stroke(colour, pixels);
}

// Draws a unit circle under a scale, so the fade follows the ellipse. A strength of 0.4 falls to
// 0.3 at 0.6 of the radius and to nothing at the rim, leaving no hard edge.
void Painter::Shadow(double cx, double cy, double rx, double ry, double strength)
{
    cairo_save(_cr);
    cairo_translate(_cr, cx, cy);
    cairo_scale(_cr, std::max(rx, 1e-3), std::max(ry, 1e-3));
    cairo_pattern_t* gradient = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(gradient, 0, 0.1, 0.08, 0.2, strength);
    cairo_pattern_add_color_stop_rgba(gradient, 0.6, 0.1, 0.08, 0.2, strength * 0.75);
    cairo_pattern_add_color_stop_rgba(gradient, 1, 0.1, 0.08, 0.2, 0);
    cairo_new_path(_cr);
    cairo_arc(_cr, 0, 0, 1, 0, 2 * M_PI);
    // The gradient is tied to the scale in force when it is set, so this must come before the
    // restore.
    cairo_set_source(_cr, gradient);
    cairo_fill(_cr);
    cairo_pattern_destroy(gradient);
    cairo_restore(_cr);
}

void Painter::Shine(double cx, double cy, double rx, double ry, double strength)
{
    Ellipse(cx, cy, rx, ry);
    Plain(Colour{1, 1, 1, strength});
}

} // namespace vistrel::levelgen
