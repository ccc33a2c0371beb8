/*
 * Plain value arithmetic on three floats: each operation returns a new vector and leaves its
 * operands unchanged, and a Vector2 converts in with z at 0 and back out by dropping z.
 */
#pragma once
// A 3D vector of floats: world positions, local scales and Euler rotations in degrees.

#include "engine/core/Vector2.h"

#include <cmath>

namespace vistrel {

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0)
        : x(x_)
        , y(y_)
        , z(z_)
    {
    }
    // Explicit, so a 2D value never gains a z of 0 unnoticed.
    constexpr explicit Vector3(Vector2 v)
        : x(v.x)
        , y(v.y)
        , z(0)
    {
    }
    static constexpr Vector3 One() { return {1, 1, 1}; }

    constexpr Vector2 XY() const { return {x, y}; }
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 Scale(Vector3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    constexpr bool operator==(const Vector3&) const = default;

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // t is not clamped: from x = 2 to x = 6, 0.5 gives 4 and 1.5 gives 8.
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
};

} // namespace vistrel
