#pragma once
// A cubic Bezier path of four points: the start anchor, its control point, the end
// anchor's control point and the end anchor. A flat path keeps z = 0. Rebuild measures
// the curve into an arc-length table, so a follower can ask where it is after
// travelling a distance, and which way it faces there, at an even speed along the
// curve. Queries answer for the path as last rebuilt. Not a tween: it knows no time.

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

#include <array>
#include <vector>

namespace vistrel {

class BezierPath {
public:
    enum class Anchor { Start, End };
    // Points in path order.
    static constexpr int StartAnchor = 0;
    static constexpr int StartControl = 1;
    static constexpr int EndControl = 2;
    static constexpr int EndAnchor = 3;

    BezierPath();
    BezierPath(Vector3 startAnchor, Vector3 startControl, Vector3 endControl, Vector3 endAnchor);
    BezierPath(Vector2 startAnchor, Vector2 startControl, Vector2 endControl, Vector2 endAnchor);

    // One of the four points (0..3), as last set.
    Vector3 Point(int index) const;
    void SetPoint(int index, Vector3 position);
    // Moves an anchor and its control point with it, so the bend at that end keeps its
    // shape. Takes effect at the next Rebuild.
    void MoveAnchor(Anchor anchor, Vector3 position);
    void Rebuild();

    float Length() const { return _lengths.back(); }
    // The point after travelling `distance` along the path from the start anchor,
    // clamped to the anchors.
    Vector3 PositionAtDistance(float distance) const;
    // The unit direction of travel there.
    Vector3 DirectionAtDistance(float distance) const;
    // That direction as an angle about z in degrees: 0 along +x, 90 along +y.
    float RotationAtDistance(float distance) const;
    // The curve at parameter t (0..1); the parameter does not advance at an even speed.
    Vector3 Evaluate(float t) const;

private:
    float ParameterAtDistance(float distance) const;
    Vector3 Derivative(float t) const;

    std::array<Vector3, 4> _points;
    std::array<Vector3, 4> _built;
    // Length from the start at parameters 0, 1/n, 2/n ... 1.
    std::vector<float> _lengths;
};

} // namespace vistrel
