#pragma once
// Lines up the node's active children in a row (horizontal) or a column (vertical) with
// padding and spacing, aligned inside the rectangle. When it controls a child's size
// the child gets its preferred size (or the whole cross size, expanded); leftover space
// along the line goes to flexible children. Layout runs every frame after the
// components' update, and at once with Layout::RebuildNow.

#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"

namespace vistrel {

enum class LayoutAxis { Horizontal, Vertical };

// Where the children sit when they do not fill the rectangle: x and y, 0 to 1
// (0, 1 is the upper left; 0.5, 0.5 the centre).
struct LayoutAlignment {
    float x = 0;
    float y = 1;
};

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
public:
    LayoutGroup(Node& node, LayoutAxis axis);

    Padding padding;
    float spacing = 0;
    LayoutAlignment childAlignment;
    bool controlChildWidth = false;
    bool controlChildHeight = false;
    bool forceExpandWidth = false;
    bool forceExpandHeight = false;

    LayoutAxis Axis() const { return _axis; }
    // Positions (and, where controlled, sizes) the children now.
    void Arrange();
    std::optional<Vector2> PreferredSize() const override;

private:
    LayoutAxis _axis;
};

class HorizontalLayoutGroup final : public LayoutGroup {
public:
    explicit HorizontalLayoutGroup(Node& node)
        : LayoutGroup(node, LayoutAxis::Horizontal)
    {
    }
};

class VerticalLayoutGroup final : public LayoutGroup {
public:
    explicit VerticalLayoutGroup(Node& node)
        : LayoutGroup(node, LayoutAxis::Vertical)
    {
    }
};

// Resizes the node to its preferred size on the chosen axes (a label's backing grows
// with its text).
class ContentSizeFitter final : public Component {
public:
    explicit ContentSizeFitter(Node& node, bool fitWidth = true, bool fitHeight = true)
        : Component(node)
        , fitWidth(fitWidth)
        , fitHeight(fitHeight)
    {
    }
    bool fitWidth;
    bool fitHeight;
    void Fit();
};

class Layout {
public:
    // The node's preferred size: its layout element's values, else the largest opinion
    // of its components, else its current size.
    static Vector2 PreferredSize(const Node& node);
    // Runs fitters and groups on the subtree, parents before children.
    static void RebuildNow(Node& node);
};

} // namespace vistrel
