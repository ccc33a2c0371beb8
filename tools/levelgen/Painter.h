#pragma once
// The art style in one place: shapes filled with a soft top-light gradient and a darker
// outline of the same hue, soft ground shadows and small shines. Props and backdrops
// build a path with the shape calls and paint it with one of the fills. Works in the
// caller's units; `unit` is how many picture pixels one unit is, so outlines keep the
// same width in pixels at every prop size.
//
//     Painter p(cr, size / 100);
//     p.Ellipse(0, -40, 30, 40);
//     p.Fill(palette::Red);

#include "tools/levelgen/Colour.h"

#include <cairo.h>

#include <initializer_list>

namespace vistrel::levelgen {

class Painter {
public:
    Painter(cairo_t* cr, double unit);

    cairo_t* Cairo() const { return _cr; }
    // Picture pixels expressed in the current units.
    double Px(double pixels) const { return pixels / _unit; }
    // Units expressed in picture pixels.
    double Pixels(double units) const { return units * _unit; }
    // Outline width in pixels for this painter (thinner for small props).
    double OutlinePixels() const { return _outline; }
    void SetOutlinePixels(double pixels) { _outline = pixels; }

    // Shapes: each starts a new path.
    void Circle(double cx, double cy, double r);
    void Ellipse(double cx, double cy, double rx, double ry);
    void Rect(double x, double y, double w, double h);
    void RoundRect(double x, double y, double w, double h, double r);
    // Points as x, y pairs.
    void Poly(std::initializer_list<double> points, bool closed = true);
    // A closed shape through the points with rounded corners of radius r.
    void RoundPoly(std::initializer_list<double> points, double r);
    // The current path: add a cubic curve or close.
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void Close();
    // Sub-paths added to the current path (for unions of round shapes).
    void Begin();
    void AddCircle(double cx, double cy, double r);
    void AddEllipse(double cx, double cy, double rx, double ry);

    // Paints: each consumes the current path.
    // Top-lit gradient fill and outline.
    void Fill(const Colour& colour);
    // Flat fill and outline.
    void Flat(const Colour& colour);
    // Flat fill, no outline (details, stripes, windows).
    void Plain(const Colour& colour);
    // Round body lit from the upper left, with outline.
    void Ball(const Colour& colour);
    // The union of the current sub-paths, filled with the gradient, outlined only where
    // the union's edge is (clouds, bushes, sheep).
    void Blob(const Colour& colour);
    // Outline the current path in the colour's outline shade.
    void Outline(const Colour& colour);
    // Limit drawing to the current path until Unclip (stripes, patterns, reflections).
    void Clip();
    void Unclip();
    // Stroke only, in pixels.
    void Stroke(const Colour& colour, double pixels, bool round = true);
    // A line in the outline style.
    void Line(double x1, double y1, double x2, double y2, const Colour& colour, double pixels);

    // Soft dark ellipse on the ground.
    void Shadow(double cx, double cy, double rx, double ry, double strength = 0.22);
    // Soft white highlight.
    void Shine(double cx, double cy, double rx, double ry, double strength = 0.45);

    // A friendly eye: white, dark pupil looking slightly forward, a glint.
    void Eye(double x, double y, double r);
    // Just a dark dot with a glint, for small animals.
    void DotEye(double x, double y, double r);

    static Colour OutlineOf(const Colour& colour);

private:
    void OutlinePath(const Colour& colour);

    cairo_t* _cr;
    double _unit;
    double _outline;
};

} // namespace vistrel::levelgen
