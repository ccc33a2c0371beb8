#pragma once
// Rectangles of what a running program draws, in screen pixels with y up, for the tests
// that measure its screens: a node's rectangle, whether two overlap or one holds another.

#include "engine/scene/Node.h"
#include "engine/scene/RectTransform.h"

#include <algorithm>

namespace vistrel::testing {

struct Box {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool Empty() const { return right - left < 0.5f || top - bottom < 0.5f; }
    bool Overlaps(const Box& other, float slack) const
    {
        return left + slack < other.right && other.left + slack < right
            && bottom + slack < other.top && other.bottom + slack < top;
    }
    bool Contains(const Box& other, float slack) const
    {
        return other.left >= left - slack && other.right <= right + slack
            && other.bottom >= bottom - slack && other.top <= top + slack;
    }
};

// The screen rectangle around the node-local rectangle from `low` to `high`.
inline Box ScreenBox(const RectTransform& transform, Vector2 low, Vector2 high)
{
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (Vector2 corner : {low, high, Vector2{low.x, high.y}, Vector2{high.x, low.y}}) {
        Vector2 at = transform.LocalToScreen(corner);
        box = {std::min(box.left, at.x), std::min(box.bottom, at.y), std::max(box.right, at.x),
            std::max(box.top, at.y)};
    }
    return box;
}

inline Box NodeBox(const Node& node)
{
    Rect rect = node.Transform().LocalRect();
    return ScreenBox(node.Transform(), rect.Min(), rect.Max());
}

} // namespace vistrel::testing
