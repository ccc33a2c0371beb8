/*
 * Measures a cubic curve by walking it in short chords, then answers distance questions by
 * searching the running totals. Edits go to one set of points and queries read a second set, which
 * Rebuild copies from the first along with a fresh table, so the curve and its lengths always
 * match. A distance is first turned into a curve parameter, and that parameter then feeds the
 * position or the tangent.
 */
#include "engine/tween/BezierPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vistrel {

namespace {

// Chords per path in the length table: below a thousandth of the length off on the
// tightest bends the board's flights use.
constexpr int Samples = 256;

Vector3 Bezier(const std::array<Vector3, 4>& p, float t)
{
    float u = 1 - t;
    return p[0] * (u * u * u) + p[1] * (3 * u * u * t) + p[2] * (3 * u * t * t)
        + p[3] * (t * t * t);
}

} // namespace

BezierPath::BezierPath()
    : BezierPath(Vector3(), Vector3(), Vector3(), Vector3())
{
}

BezierPath::BezierPath(
    Vector3 startAnchor, Vector3 startControl, Vector3 endControl, Vector3 endAnchor)
    : _points{startAnchor, startControl, endControl, endAnchor}
{
    // The other constructors delegate here, so the table is filled before any query. Length()
    // reads its last entry, which would be undefined on an empty vector.
    Rebuild();
}

BezierPath::BezierPath(
    Vector2 startAnchor, Vector2 startControl, Vector2 endControl, Vector2 endAnchor)
    : BezierPath(
        Vector3(startAnchor), Vector3(startControl), Vector3(endControl), Vector3(endAnchor))
{
}

Vector3 BezierPath::Point(int index) const
{
    return _points[static_cast<size_t>(std::clamp(index, 0, 3))];
}

void BezierPath::SetPoint(int index, Vector3 position)
{
    _points[static_cast<size_t>(std::clamp(index, 0, 3))] = position;
}

void BezierPath::MoveAnchor(Anchor anchor, Vector3 position)
{
    size_t point = anchor == Anchor::Start ? StartAnchor : EndAnchor;
    size_t control = anchor == Anchor::Start ? StartControl : EndControl;
    // Taken before the anchor is overwritten, or the offset would be zero. Moving an anchor from
    // (0, 0) to (5, 0) takes its control point from (2, 1) to (7, 1).
    Vector3 offset = position - _points[point];
    _points[point] = position;
    _points[control] = _points[control] + offset;
}

void BezierPath::Rebuild()
{
    _built = _points;
    // Entry 0 stays 0, and the later entries never decrease, which the binary search in
    // ParameterAtDistance relies on.
    _lengths.assign(Samples + 1, 0.0f);
    Vector3 previous = _built[0];
    double length = 0;
    for (int i = 1; i <= Samples; ++i) {
        Vector3 point = Bezier(_built, static_cast<float>(i) / Samples);
        length += (point - previous).Length();
        _lengths[static_cast<size_t>(i)] = static_cast<float>(length);
        previous = point;
    }
}

Vector3 BezierPath::Evaluate(float t) const
{
    return Bezier(_built, std::clamp(t, 0.0f, 1.0f));
}

float BezierPath::ParameterAtDistance(float distance) const
{
    if (distance <= 0 || Length() <= 0)
        return 0;
    if (distance >= Length())
        return 1;
    // Finds the first entry beyond the distance. The checks above keep it off both ends of the
    // table, so index and index + 1 are valid. With lengths 0, 2, 5 and distance 3, index is 1,
    // within is 1/3 and the result is 1.333 / 256.
    auto above = std::upper_bound(_lengths.begin(), _lengths.end(), distance);
    auto index = static_cast<size_t>(above - _lengths.begin()) - 1;
    float begin = _lengths[index];
    float span = _lengths[index + 1] - begin;
    float within = span > 0 ? (distance - begin) / span : 0;
    return (static_cast<float>(index) + within) / Samples;
}

Vector3 BezierPath::PositionAtDistance(float distance) const
{
    if (distance >= Length())
        return _built[EndAnchor];
    if (distance <= 0)
        return _built[StartAnchor];
    return Evaluate(ParameterAtDistance(distance));
}

Vector3 BezierPath::Derivative(float t) const
{
    const auto& p = _built;
    float u = 1 - t;
    return (p[1] - p[0]) * (3 * u * u) + (p[2] - p[1]) * (6 * u * t) + (p[3] - p[2]) * (3 * t * t);
}

Vector3 BezierPath::DirectionAtDistance(float distance) const
{
    float t = ParameterAtDistance(distance);
    Vector3 direction = Derivative(t);
    // A control point on its anchor leaves no tangent at that end: look a little way on.
    if (direction.Length() < 1e-6f) {
        float step = 1.0f / Samples;
        // Steps backwards near the end, where t + step would pass 1; both differences still point
        // along the direction of travel.
        direction
            = t + step <= 1 ? Evaluate(t + step) - Evaluate(t) : Evaluate(t) - Evaluate(t - step);
    }
    if (direction.Length() < 1e-9f)
        direction = _built[EndAnchor] - _built[StartAnchor];
    float length = direction.Length();
    // When even the anchors coincide there is no direction to find, so +x is returned, which gives
    // a rotation of 0.
    return length > 0 ? direction * (1 / length) : Vector3(1, 0, 0);
}

float BezierPath::RotationAtDistance(float distance) const
{
    Vector3 direction = DirectionAtDistance(distance);
    // The angle lies within -180..180 and ignores z, so a path turning through -x jumps between
    // the two limits.
    return std::atan2(direction.y, direction.x) * 180 / std::numbers::pi_v<float>;
}

} // namespace vistrel
