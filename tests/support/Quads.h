#pragma once
// Corner lists for the quads the drawing tests hand to a draw list or a renderer.

#include "engine/core/Vector2.h"

#include <array>

namespace vistrel::testing {

// The texture coordinates that map a whole texture onto a quad.
inline constexpr std::array<Vector2, 4> WholeTexture{
    Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}};

// An axis-aligned box's corners, clockwise from its top left.
inline std::array<Vector2, 4> Box(float x, float y, float width, float height)
{
    return {Vector2{x, y}, Vector2{x + width, y}, Vector2{x + width, y + height},
        Vector2{x, y + height}};
}

} // namespace vistrel::testing
