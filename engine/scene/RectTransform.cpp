/*
 * Works out a node's size, place and matrices from its anchors, pivot and offsets. Sizes and
 * positions are computed on each call by going up through the parents, so a change to a parent
 * shows at once. The setters turn the wanted result back into the stored offset.
 */
#include "engine/scene/RectTransform.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <cmath>

namespace vistrel {

RectTransform::RectTransform(Node& node)
    : _node(node)
{
}

// The stored offsets stay as they are, so the node's size and position may change.
void RectTransform::SetAnchors(Vector2 min, Vector2 max)
{
    _anchorMin = min;
    _anchorMax = max;
}

Rect RectTransform::ParentRect() const
{
    if (Node* parent = _node.Parent())
        return parent->Transform().LocalRect();
    return {};
}

Vector2 RectTransform::Size() const
{
    // Anchors 0 and 1 in a parent 400 wide span 400; a size delta of -40 leaves 360. Anchors that
    // coincide span nothing, so the delta is the size.
    Vector2 span = (_anchorMax - _anchorMin).Scale(ParentRect().Size());
    return span + _sizeDelta;
}

void RectTransform::SetSize(Vector2 size)
{
    Vector2 span = (_anchorMax - _anchorMin).Scale(ParentRect().Size());
    // Holds for the parent's present size: with spread anchors, a later parent resize changes this
    // node too.
    _sizeDelta = size - span;
}

Rect RectTransform::LocalRect() const
{
    Vector2 size = Size();
    // The pivot is the origin: a width of 100 with pivot 0.25 runs from -25 to 75.
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::LocalPosition() const
{
    Rect parent = ParentRect();
    // The anchor reference point: the point between the anchors that the pivot marks.
    Vector2 anchorAtPivot{_anchorMin.x + (_anchorMax.x - _anchorMin.x) * _pivot.x,
        _anchorMin.y + (_anchorMax.y - _anchorMin.y) * _pivot.y};
    return parent.Min() + anchorAtPivot.Scale(parent.Size()) + _anchoredPosition;
}

void RectTransform::SetLocalPosition(Vector2 position)
{
    // Shifts by the difference, so the anchor arithmetic stays in LocalPosition alone.
    _anchoredPosition += position - LocalPosition();
}

Matrix2D RectTransform::LocalMatrix() const
{
    return Matrix2D::TRS(LocalPosition(), _localRotation, {_localScale.x, _localScale.y});
}

Matrix2D RectTransform::WorldMatrix() const
{
    if (Node* parent = _node.Parent())
        return parent->Transform().WorldMatrix() * LocalMatrix();
    return LocalMatrix();
}

Vector2 RectTransform::WorldPosition() const
{
    return WorldMatrix().Translation();
}

void RectTransform::SetWorldPosition(Vector2 world)
{
    Matrix2D parent
        = _node.Parent() ? _node.Parent()->Transform().WorldMatrix() : Matrix2D::Identity();
    SetLocalPosition(parent.Inverse().Apply(world));
}

float RectTransform::WorldRotation() const
{
    float rotation = _localRotation;
    for (Node* parent = _node.Parent(); parent; parent = parent->Parent())
        rotation += parent->Transform().LocalRotation();
    return rotation;
}

void RectTransform::SetWorldRotation(float degrees)
{
    // With ancestors at 30 and this node at 10, asking for 90 adds 50 and makes the local angle
    // 60.
    _localRotation += degrees - WorldRotation();
}

Vector2 RectTransform::LossyScale() const
{
    Matrix2D m = WorldMatrix();
    // Lengths of the matrix's two axes, so the result is never negative.
    return {std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d)};
}

std::array<Vector2, 4> RectTransform::WorldCorners() const
{
    Rect r = LocalRect();
    Matrix2D m = WorldMatrix();
    // Order before rotation: bottom left, top left, top right, bottom right.
    return {m.Apply(r.Min()), m.Apply({r.x, r.y + r.height}), m.Apply(r.Max()),
        m.Apply({r.x + r.width, r.y})};
}

Vector2 RectTransform::ScreenToLocal(Vector2 screen) const
{
    Vector2 world = _node.GetScene().ScreenToWorld(screen);
    return WorldMatrix().Inverse().Apply(world);
}

Vector2 RectTransform::LocalToScreen(Vector2 local) const
{
    return _node.GetScene().WorldToScreen(WorldMatrix().Apply(local));
}

} // namespace vistrel
