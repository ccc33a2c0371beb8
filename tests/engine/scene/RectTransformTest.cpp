#include "engine/scene/Canvas.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

using namespace vistrel;
using vistrel::testing::FrameStepper;

namespace {

void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

struct RectFixture : ::testing::Test {
    FrameStepper frames;
    Scene scene{frames.scheduler};
    Node* canvas = nullptr;
    void SetUp() override
    {
        scene.SetScreenSize({540, 960});
        canvas = &scene.CreateRoot("Canvas");
        canvas->AddComponent<Canvas>();
    }
};

} // namespace

using RectTransformTest = RectFixture;

TEST_F(RectTransformTest, CanvasFitsTheReferenceResolutionIntoTheScreen)
{
    struct Case {
        Vector2 screen;
        Vector2 canvasSize;
        float scaleFactor;
    };
    const Case cases[] = {
        {{540, 960}, {1080, 1920}, 0.5f}, {{1080, 1920}, {1080, 1920}, 1.0f},
        {{1080, 2400}, {1080, 2400}, 1.0f}, // a taller phone: more canvas vertically
        {{1200, 1920}, {1200, 1920}, 1.0f}, // a wider window: more canvas horizontally
    };
    for (const Case& c : cases) {
        scene.SetScreenSize(c.screen);
        auto* fitted = canvas->GetComponent<Canvas>();
        EXPECT_FLOAT_EQ(fitted->ScaleFactor(), c.scaleFactor);
        ExpectNear(canvas->Transform().Size(), c.canvasSize);
        // The canvas's top-right corner is the screen's top-right corner.
        Rect r = canvas->Transform().LocalRect();
        ExpectNear(canvas->Transform().LocalToScreen(r.Max()), c.screen, 1e-2f);
    }
}

TEST_F(RectTransformTest, AnchorsPivotAndSizeFollowTheParent)
{
    // A panel stretched across the canvas with 40-unit margins.
    Node& panel = canvas->CreateChild("panel");
    RectTransform& p = panel.Transform();
    p.SetAnchors({0, 0}, {1, 1});
    p.SetSizeDelta({-80, -80});
    ExpectNear(p.Size(), {1000, 1840});

    // A button anchored to the panel's top-left corner, pivot at its own top-left,
    // placed 20 right and 30 down from the corner.
    Node& button = panel.CreateChild("button");
    RectTransform& b = button.Transform();
    b.SetAnchor({0, 1});
    b.SetPivot({0, 1});
    b.SetAnchoredPosition({20, -30});
    b.SetSize({200, 100});
    ExpectNear(b.LocalPosition(), {-500 + 20, 920 - 30});
    // In screen pixels (canvas scale 0.5): the panel's corner is at (20, 940).
    ExpectNear(b.LocalToScreen({0, 0}), {20 + 10, 940 - 15});

    // Size set with stretched anchors changes only the size delta.
    p.SetSize({900, 1800});
    ExpectNear(p.SizeDelta(), {-180, -120});
}

TEST_F(RectTransformTest, ScreenPointsRoundTripThroughRotatedAndScaledRects)
{
    Node& picture = canvas->CreateChild("picture");
    RectTransform& r = picture.Transform();
    r.SetSize({400, 300});
    r.SetAnchoredPosition({100, -200});
    r.SetLocalScale(1.5f);
    r.SetLocalRotation(30);
    for (Vector2 local : {Vector2{0, 0}, Vector2{150, -100}, Vector2{-200, 150}}) {
        Vector2 screen = r.LocalToScreen(local);
        ExpectNear(r.ScreenToLocal(screen), local, 1e-2f);
    }
    // The pivot (centre) lands at the screen centre plus the offset at canvas scale 0.5.
    ExpectNear(r.LocalToScreen({0, 0}), {270 + 50, 480 - 100}, 1e-2f);
    EXPECT_TRUE(r.ContainsScreenPoint({320, 380}));
    EXPECT_FALSE(r.ContainsScreenPoint({10, 10}));
    EXPECT_NEAR(r.WorldRotation(), 30, 1e-4);
}

TEST_F(RectTransformTest, WorldSpaceIsTenUnitsHighWithTheOriginAtTheCentre)
{
    ExpectNear(scene.ScreenToWorld({270, 480}), {0, 0});
    ExpectNear(scene.ScreenToWorld({540, 960}), {2.8125f, 5});
    Node& marker = canvas->CreateChild("marker");
    marker.Transform().SetWorldPosition({1, 2});
    ExpectNear(marker.Transform().WorldPosition(), {1, 2});
    // 1 world unit = 96 screen pixels = 192 canvas units at this window size.
    ExpectNear(marker.Transform().AnchoredPosition(), {192, 384}, 1e-2f);
    marker.Transform().SetWorldRotation(45);
    EXPECT_NEAR(marker.Transform().LocalRotation(), 45, 1e-4);
}
