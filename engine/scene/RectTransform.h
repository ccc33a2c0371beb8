#pragma once
// The rectangle every node has: anchors in its parent's rectangle, a pivot, an anchored
// position, a size, a local scale and a rotation about the screen axis. Local y grows
// upwards. The size follows the anchors: with both anchors at one point the size is
// the size delta; with stretched anchors the parent's span is added.

#include "engine/core/Matrix2D.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

#include <array>
#include <optional>

namespace vistrel {

class Node;

struct Rect {
    float x = 0; // left
    float y = 0; // bottom
    float width = 0;
    float height = 0;
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Center() const { return {x + width / 2, y + height / 2}; }
    Vector2 Size() const { return {width, height}; }
    bool Contains(Vector2 p) const
    {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
};

class RectTransform {
public:
    explicit RectTransform(Node& node);
    Node& GetNode() const { return _node; }

    Vector2 AnchorMin() const { return _anchorMin; }
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchors(Vector2 min, Vector2 max);
    void SetAnchor(Vector2 point) { SetAnchors(point, point); }
    Vector2 Pivot() const { return _pivot; }
    void SetPivot(Vector2 pivot) { _pivot = pivot; }
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vector2 position) { _anchoredPosition = position; }
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 delta) { _sizeDelta = delta; }
    // The rectangle's size in its own units (anchor span plus size delta).
    Vector2 Size() const;
    void SetSize(Vector2 size);
    float Width() const { return Size().x; }
    float Height() const { return Size().y; }
    void SetWidth(float width) { SetSize({width, Size().y}); }
    void SetHeight(float height) { SetSize({Size().x, height}); }
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 scale) { _localScale = scale; }
    void SetLocalScale(float uniform) { _localScale = {uniform, uniform, uniform}; }
    // Degrees about the screen axis, counter-clockwise.
    float LocalRotation() const { return _localRotation; }
    void SetLocalRotation(float degrees) { _localRotation = degrees; }

    // The rectangle in local space, the pivot at the origin.
    Rect LocalRect() const;
    // The pivot's position in the parent's local space.
    Vector2 LocalPosition() const;
    void SetLocalPosition(Vector2 position);

    Matrix2D LocalMatrix() const;
    Matrix2D WorldMatrix() const;
    Vector2 WorldPosition() const;
    void SetWorldPosition(Vector2 world);
    float WorldRotation() const;
    void SetWorldRotation(float degrees);
    // The scale from local units to world units on each axis.
    Vector2 LossyScale() const;

    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> WorldCorners() const;
    // A screen point (pixels, bottom-left origin) in this rectangle's local space.
    Vector2 ScreenToLocal(Vector2 screen) const;
    Vector2 LocalToScreen(Vector2 local) const;
    bool ContainsScreenPoint(Vector2 screen) const
    {
        return LocalRect().Contains(ScreenToLocal(screen));
    }

private:
    Rect ParentRect() const;

    Node& _node;
    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition;
    Vector2 _sizeDelta{100, 100};
    Vector3 _localScale = Vector3::One();
    float _localRotation = 0;
};

} // namespace vistrel
