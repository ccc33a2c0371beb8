#pragma once
// A pair of floats: a position, a size or a direction in a plane. A plain value with no
// geometry helpers yet; add them when a caller needs one.

namespace vistrel {

struct Vector2 {
    float x = 0;
    float y = 0;

    friend bool operator==(const Vector2&, const Vector2&) = default;
};

} // namespace vistrel
