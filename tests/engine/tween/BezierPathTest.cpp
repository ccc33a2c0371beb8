/*
 * Checks a cubic curve that is addressed by distance travelled instead of by its parameter. Each
 * test builds a path from a start anchor, two control points and an end anchor, then asks for
 * positions and rotations at given distances and compares them with geometry worked out by hand.
 * Moving an anchor changes the answers only after Rebuild.
 */
#include "engine/tween/BezierPath.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

TEST(BezierPathTest, AStraightPathIsAsLongAsItsEndsAreApartAndHalfWayIsTheMiddle)
{
    // Control points bunched at the ends: the curve's parameter runs unevenly, the
    // distance along it must not.
    BezierPath path(Vector3(1, 2, 0), Vector3(1.5f, 2, 0), Vector3(9, 2, 0), Vector3(9, 2, 0));
    // The ends are 9 - 1 = 8 apart. By plain parameter, t = 0.5 would give x = (1 + 4.5 + 27 + 9)
    // / 8 = 5.1875, not the 5 expected at half the distance.
    EXPECT_NEAR(path.Length(), 8, 1e-3);
    ExpectNear(path.PositionAtDistance(4), {5, 2, 0});
    ExpectNear(path.PositionAtDistance(2), {3, 2, 0});
    EXPECT_NEAR(path.RotationAtDistance(4), 0, 1e-3);
}

TEST(BezierPathTest, DistancesBeyondEitherEndAreClamped)
{
    BezierPath path(Vector2(0, 0), Vector2(0, 3), Vector2(4, 3), Vector2(4, 0));
    ExpectNear(path.PositionAtDistance(-2), {0, 0, 0});
    ExpectNear(path.PositionAtDistance(path.Length() + 5), {4, 0, 0});
    // The path leaves straight up, from (0, 0) towards (0, 3), and arrives straight down, from (4,
    // 3) to (4, 0).
    EXPECT_NEAR(path.RotationAtDistance(-1), 90, 1e-3);
    EXPECT_NEAR(path.RotationAtDistance(1000), -90, 1e-3);
}

TEST(BezierPathTest, RotationIsTheDirectionOfTravelAboutZ)
{
    struct Case {
        Vector2 end;
        float degrees;
    };
    for (Case c : {Case{{0, 5}, 90}, Case{{5, 0}, 0}, Case{{-5, 0}, 180}, Case{{3, 3}, 45}}) {
        SCOPED_TRACE(c.degrees);
        // Control points at thirds of the line keep the whole path straight, so its middle has the
        // same direction as the line from start to end.
        BezierPath path(Vector2(0, 0), c.end * (1.0f / 3), c.end * (2.0f / 3), c.end);
        // Compares magnitudes because 180 and -180 degrees are the same direction.
        EXPECT_NEAR(std::fabs(path.RotationAtDistance(path.Length() / 2)), c.degrees, 1e-3);
        // Also with control points on the anchors, where the curve has no tangent.
        BezierPath bunched(Vector2(0, 0), Vector2(0, 0), c.end, c.end);
        // The first derivative is zero where a control point lies on its anchor, so the direction
        // has to come from elsewhere on the curve.
        EXPECT_NEAR(std::fabs(bunched.RotationAtDistance(0)), c.degrees, 1e-3);
        EXPECT_NEAR(std::fabs(bunched.RotationAtDistance(bunched.Length())), c.degrees, 1e-3);
    }
}

TEST(BezierPathTest, ACurveIsTravelledAtAnEvenSpeed)
{
    // A half-circle-like arch: equal distances give equal chords.
    BezierPath path(Vector2(0, 0), Vector2(0, 4), Vector2(8, 4), Vector2(8, 0));
    float step = path.Length() / 8;
    // The first of eight chords is the reference for the other seven. The tolerance allows for
    // chords being slightly shorter than their arcs where the path bends more.
    float chord = (path.PositionAtDistance(step) - path.PositionAtDistance(0)).Length();
    for (int i = 1; i < 8; ++i) {
        Vector3 a = path.PositionAtDistance(step * static_cast<float>(i));
        Vector3 b = path.PositionAtDistance(step * static_cast<float>(i + 1));
        EXPECT_NEAR((b - a).Length(), chord, 0.02f) << "chord " << i;
    }
    // Symmetric arch: the top is half-way along.
    ExpectNear(path.PositionAtDistance(path.Length() / 2), {4, 3, 0});
}

TEST(BezierPathTest, MovingAnAnchorTakesEffectAtRebuildAndCarriesItsControlPoint)
{
    BezierPath path(Vector3(0, 0, 0), Vector3(0, 2, 0), Vector3(4, 2, 0), Vector3(4, 0, 0));
    path.MoveAnchor(BezierPath::Anchor::End, Vector3(10, -3, 0));
    // Before Rebuild the path still ends at the old anchor, and the large distance is clamped to
    // it.
    ExpectNear(path.PositionAtDistance(1000), {4, 0, 0});
    path.Rebuild();
    ExpectNear(path.PositionAtDistance(path.Length()), {10, -3, 0});
    // The end moved by (6, -3), which takes its control point from (4, 2) to (10, -1). The start's
    // control point stays where it was.
    ExpectNear(path.Point(BezierPath::EndControl), {10, -1, 0});
    ExpectNear(path.Point(BezierPath::StartControl), {0, 2, 0});
    // The straight line from (0, 0) to (10, -3) is already about 10.44 long, and no curve between
    // those ends can be shorter.
    EXPECT_GT(path.Length(), 10);
}
