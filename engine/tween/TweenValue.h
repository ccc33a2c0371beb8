#pragma once
// The arithmetic a tween needs from the value types it animates (float, Vector2,
// Vector3, Color): interpolation, addition for relative end values and, for the
// vectors, a length for punches. Traits only; the value types stay plain.

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

#include <cmath>
#include <concepts>

namespace vistrel {

template <typename T> struct TweenValue;

template <> struct TweenValue<float> {
    static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
    static float Add(float a, float b) { return a + b; }
    static float Scale(float a, float s) { return a * s; }
    static float Length(float a) { return std::fabs(a); }
};

template <> struct TweenValue<Vector2> {
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return Vector2::Lerp(a, b, t); }
    static Vector2 Add(Vector2 a, Vector2 b) { return a + b; }
    static Vector2 Scale(Vector2 a, float s) { return a * s; }
    static float Length(Vector2 a) { return a.Length(); }
};

template <> struct TweenValue<Vector3> {
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return Vector3::Lerp(a, b, t); }
    static Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
    static Vector3 Scale(Vector3 a, float s) { return a * s; }
    static float Length(Vector3 a) { return a.Length(); }
};

template <> struct TweenValue<Color> {
    static Color Lerp(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); }
    static Color Add(const Color& a, const Color& b)
    {
        return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
    }
};

// A type tweens can animate.
template <typename T>
concept Tweenable = requires(T a, T b, float t)
{
    {
        TweenValue<T>::Lerp(a, b, t)
        } -> std::convertible_to<T>;
    {
        TweenValue<T>::Add(a, b)
        } -> std::convertible_to<T>;
};

// A type a punch can shake: it also has a length and scales by a number.
template <typename T>
concept Punchable = Tweenable<T> && requires(T a, float s)
{
    {
        TweenValue<T>::Scale(a, s)
        } -> std::convertible_to<T>;
    {
        TweenValue<T>::Length(a)
        } -> std::convertible_to<float>;
};

} // namespace vistrel
