/*
 * Builds, combines, applies and inverts 2D affine transforms held as six floats. (a, b) is where
 * the x axis goes, (c, d) where the y axis goes, and (tx, ty) where the origin lands. Products act
 * from right to left: in A * B a point passes through B first.
 */
#pragma once
// A 2D affine transform (rotation, scale, translation) as a 2x3 matrix. Points map as
// (a*x + c*y + tx, b*x + d*y + ty).

#include "engine/core/Vector2.h"

#include <cmath>
#include <numbers>

namespace vistrel {

struct Matrix2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Matrix2D Identity() { return {}; }
    static constexpr Matrix2D Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Matrix2D Scaling(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Matrix2D Rotation(float degrees)
    {
        float r = degrees * std::numbers::pi_v<float> / 180.0f;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Translation * Rotation * Scaling: scale first, then rotate, then move.
    static Matrix2D TRS(Vector2 t, float degrees, Vector2 s)
    {
        // This product has no offset, so setting tx and ty afterwards equals multiplying by
        // Translation(t) on the left.
        Matrix2D m = Rotation(degrees) * Scaling(s);
        m.tx = t.x;
        m.ty = t.y;
        return m;
    }

    constexpr Matrix2D operator*(const Matrix2D& o) const
    {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr Vector2 Apply(Vector2 p) const
    {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    // Ignores the offset, as suits directions and distances.
    constexpr Vector2 ApplyVector(Vector2 v) const
    {
        return {a * v.x + c * v.y, b * v.x + d * v.y};
    }
    constexpr float Determinant() const { return a * d - b * c; }
    constexpr Matrix2D Inverse() const
    {
        float det = Determinant();
        // A transform that flattens the plane cannot be undone; the zero matrix sends every point
        // to the origin.
        if (det == 0)
            return {0, 0, 0, 0, 0, 0};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // Scaling by 2 with tx 6 gives ia 0.5 and offset -3, so 6 maps back to 0.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    Vector2 Translation() const { return {tx, ty}; }
};

} // namespace vistrel
