/*
 * Measures nodes and lines their children up in rows or columns. RebuildNow walks down a subtree,
 * fitting each active node to its content before arranging its children, so the children are
 * placed in a box already resized. Layout::PreferredSize asks a node's components, and a nested
 * LayoutGroup answers by measuring its own children, so sizes come up the tree while positions go
 * down it.
 */
#include "engine/scene/LayoutGroup.h"

#include "engine/scene/LayoutElement.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <vector>

namespace vistrel {

namespace {

// Tests the node's own flag, not the hierarchy's, so a group under an inactive ancestor still
// measures its children. PreferredSize and Arrange must agree on which children count.
bool InLayout(const Node& node)
{
    if (!node.ActiveSelf() || node.Destroying())
        return false;
    auto* element = node.GetComponent<LayoutElement>();
    return !(element && element->Enabled() && element->ignoreLayout);
}

float Flexible(const Node& node, LayoutAxis axis)
{
    auto* element = node.GetComponent<LayoutElement>();
    if (!element || !element->Enabled())
        return 0;
    return axis == LayoutAxis::Horizontal ? element->flexibleWidth : element->flexibleHeight;
}

float Along(Vector2 v, LayoutAxis axis)
{
    return axis == LayoutAxis::Horizontal ? v.x : v.y;
}
float Across(Vector2 v, LayoutAxis axis)
{
    return axis == LayoutAxis::Horizontal ? v.y : v.x;
}

} // namespace

// Opinions merge per axis, so the result can mix components: 120 x 30 and 80 x 50 give 120 x 50.
// The current size is a fallback, not a minimum. An enabled LayoutElement then overrides each axis
// separately, and 0 counts as a size there.
Vector2 Layout::PreferredSize(const Node& node)
{
    Vector2 size = node.Transform().Size();
    std::optional<Vector2> opinion;
    for (auto& component : node.Components()) {
        if (!component->Enabled())
            continue;
        if (auto preferred = component->PreferredSize()) {
            opinion = opinion
                ? Vector2{std::max(opinion->x, preferred->x), std::max(opinion->y, preferred->y)}
                : *preferred;
        }
    }
    if (opinion)
        size = *opinion;
    if (auto* element = node.GetComponent<LayoutElement>(); element && element->Enabled()) {
        if (element->preferredWidth >= 0)
            size.x = element->preferredWidth;
        if (element->preferredHeight >= 0)
            size.y = element->preferredHeight;
    }
    return size;
}

LayoutGroup::LayoutGroup(Node& node, LayoutAxis axis)
    : Component(node)
    , _axis(axis)
{
}

// Children of 50 and 70 with spacing 10 and padding 5 at both ends need 50 + 70 + 10 + 10 = 140
// along the line. With no children in the layout, only the padding remains.
std::optional<Vector2> LayoutGroup::PreferredSize() const
{
    float along = 0, across = 0;
    int count = 0;
    for (size_t i = 0; i < GetNode().ChildCount(); ++i) {
        const Node& child = GetNode().Child(i);
        if (!InLayout(child))
            continue;
        Vector2 preferred = Layout::PreferredSize(child);
        along += Along(preferred, _axis);
        across = std::max(across, Across(preferred, _axis));
        ++count;
    }
    if (count > 1)
        along += spacing * static_cast<float>(count - 1);
    float padX = padding.left + padding.right, padY = padding.top + padding.bottom;
    if (_axis == LayoutAxis::Horizontal)
        return Vector2{along + padX, across + padY};
    return Vector2{across + padX, along + padY};
}

void LayoutGroup::Arrange()
{
    Node& node = GetNode();
    // LocalRect is measured from this node's pivot, as the children's local positions are, so
    // points worked out from box need no conversion.
    Rect box = node.Transform().LocalRect();
    Vector2 inner{
        box.width - padding.left - padding.right, box.height - padding.top - padding.bottom};
    bool horizontal = _axis == LayoutAxis::Horizontal;
    bool controlAlong = horizontal ? controlChildWidth : controlChildHeight;
    bool controlAcross = horizontal ? controlChildHeight : controlChildWidth;
    bool expandAlong = horizontal ? forceExpandWidth : forceExpandHeight;
    bool expandAcross = horizontal ? forceExpandHeight : forceExpandWidth;

    std::vector<Node*> children;
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        if (InLayout(node.Child(i)))
            children.push_back(&node.Child(i));
    }
    // Also keeps size() - 1 below from wrapping round to a huge unsigned number.
    if (children.empty())
        return;

    // Sizes along the line: preferred (or current), then the leftover space shared by
    // flexible children (all of them when expanding).
    std::vector<Vector2> sizes;
    float used = spacing * static_cast<float>(children.size() - 1);
    float totalFlexible = 0;
    for (Node* child : children) {
        Vector2 size = controlAlong || controlAcross ? Layout::PreferredSize(*child)
                                                     : child->Transform().Size();
        // An axis the group does not control gets the current size back, because SetSize below
        // writes both axes as soon as one is controlled.
        if (!controlAlong)
            size = horizontal ? Vector2{child->Transform().Width(), size.y}
                              : Vector2{size.x, child->Transform().Height()};
        if (!controlAcross)
            size = horizontal ? Vector2{size.x, child->Transform().Height()}
                              : Vector2{child->Transform().Width(), size.y};
        sizes.push_back(size);
        used += Along(size, _axis);
        // Expanding raises each weight to at least 1, so a child without a LayoutElement takes a
        // share too. The loop below must use the same weights, or the shares would not add up to
        // leftover.
        totalFlexible
            += expandAlong ? std::max(1.0f, Flexible(*child, _axis)) : Flexible(*child, _axis);
    }
    float leftover = Along(inner, _axis) - used;
    // Space is only added; overflowing children are not shrunk. With 300 inside, spacing 10 and
    // children of 80 and 90, leftover is 120, and weights 1 and 3 turn the sizes into 110 and 180.
    if (controlAlong && leftover > 0 && totalFlexible > 0) {
        for (size_t i = 0; i < children.size(); ++i) {
            float share = expandAlong ? std::max(1.0f, Flexible(*children[i], _axis))
                                      : Flexible(*children[i], _axis);
            float extra = leftover * share / totalFlexible;
            (horizontal ? sizes[i].x : sizes[i].y) += extra;
        }
        leftover = 0;
    }
    if (controlAcross && expandAcross) {
        for (Vector2& size : sizes)
            (horizontal ? size.y : size.x) = Across(inner, _axis);
    }

    // Walk the line from the aligned start; local y grows upwards, so a column runs
    // from the top down.
    float alignAlong = horizontal ? childAlignment.x : 1 - childAlignment.y;
    // Clamped so that overflowing children start at the padding edge and run past the far end,
    // whatever the alignment.
    float cursor = std::max(0.0f, leftover) * alignAlong;
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform& rect = children[i]->Transform();
        Vector2 size = sizes[i];
        // Negative for a child larger than the inner space; a centred one then sticks out equally
        // on both sides.
        float crossFree = Across(inner, _axis) - Across(size, _axis);
        Vector2 topLeft;
        if (horizontal) {
            topLeft = {box.x + padding.left + cursor,
                box.y + box.height - padding.top - crossFree * (1 - childAlignment.y)};
        } else {
            topLeft = {box.x + padding.left + crossFree * childAlignment.x,
                box.y + box.height - padding.top - cursor};
        }
        if (controlAlong || controlAcross)
            rect.SetSize(size);
        Vector2 pivot = rect.Pivot();
        // Place the child's pivot so that its top-left corner lands on topLeft.
        Vector2 local{topLeft.x + pivot.x * size.x, topLeft.y - (1 - pivot.y) * size.y};
        rect.SetLocalPosition(local);
        cursor += Along(size, _axis) + spacing;
    }
}

void ContentSizeFitter::Fit()
{
    // Width first, then the height at that width: wrapped text is as tall as its lines
    // at the width it is given, not at the width it had.
    if (fitWidth)
        Transform().SetWidth(Layout::PreferredSize(GetNode()).x);
    if (fitHeight)
        Transform().SetHeight(Layout::PreferredSize(GetNode()).y);
}

void Layout::RebuildNow(Node& node)
{
    if (!node.ActiveInHierarchy())
        return;
    if (auto* fitter = node.GetComponent<ContentSizeFitter>(); fitter && fitter->Enabled())
        fitter->Fit();
    // GetComponent returns the first match, so one group per node is arranged.
    if (auto* group = node.GetComponent<LayoutGroup>(); group && group->Enabled())
        group->Arrange();
    for (size_t i = 0; i < node.ChildCount(); ++i)
        RebuildNow(node.Child(i));
}

} // namespace vistrel
