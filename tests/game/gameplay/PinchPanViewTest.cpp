#include "game/gameplay/PinchPanView.h"
#include "engine/platform/InputSystem.h"
#include "engine/platform/SdlEvents.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Image.h"
#include "engine/scene/Mask.h"
#include "engine/scene/Scene.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

// Screen 1080 x 1920, so screen pixels are canvas units. A 1000 x 600 card takes the
// touches; inside it an 800 x 400 masked frame at the canvas centre holds a picture of
// the frame's size.
struct PinchPanFixture : ::testing::Test {
    FrameStepper frames;
    Scene scene{frames.scheduler};
    Node* frame = nullptr;
    Node* picture = nullptr;
    PinchPanView* view = nullptr;

    void SetUp() override
    {
        scene.SetScreenSize({1080, 1920});
        Node& canvas = scene.CreateRoot("canvas");
        canvas.AddComponent<Canvas>();
        Node& card = canvas.CreateChild("card");
        card.Transform().SetSize({1000, 600});
        card.AddComponent<Image>();
        frame = &card.CreateChild("frame");
        frame->Transform().SetSize({800, 400});
        frame->AddComponent<Mask>();
        picture = &frame->CreateChild("picture");
        picture->Transform().SetSize({800, 400});
        picture->AddComponent<Image>();
        view = &card.AddComponent<PinchPanView>(*picture);
    }

    // A point given in the frame's units, on the screen.
    static Vector2 Screen(Vector2 framePoint) { return framePoint + Vector2{540, 960}; }
    EventSystem& Events() { return scene.Events(); }

    // The picture's edges lie on or outside the frame's on every side.
    ::testing::AssertionResult Covers() const
    {
        auto inner = frame->Transform().WorldCorners();
        auto outer = picture->Transform().WorldCorners();
        const float slack = 1e-4f;
        if (outer[0].x <= inner[0].x + slack && outer[0].y <= inner[0].y + slack
            && outer[2].x >= inner[2].x - slack && outer[2].y >= inner[2].y - slack)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the picture leaves part of the frame empty";
    }
};

void ExpectNear(Vector2 actual, Vector2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

} // namespace

using PinchPanViewTest = PinchPanFixture;

TEST_F(PinchPanViewTest, SpreadingTwoFingersZoomsAboutTheirMidpointAndMovingThemPans)
{
    Events().PointerDown(10, Screen({168, 100}));
    Events().PointerDown(11, Screen({232, 100}));
    Events().PointerMove(10, Screen({104, 100}));
    Events().PointerMove(11, Screen({296, 100}));
    // 128 more pixels of spread: half the zoom range.
    EXPECT_FLOAT_EQ(view->Zoom(), 1.5f);
    // The picture's point that was under the fingers, (200, 100), still is.
    ExpectNear(view->Offset(), {-100, -50});

    Events().PointerMove(10, Screen({104, 140}));
    Events().PointerMove(11, Screen({296, 140}));
    EXPECT_FLOAT_EQ(view->Zoom(), 1.5f);
    ExpectNear(view->Offset(), {-100, -10});
    EXPECT_TRUE(Covers());
}

TEST_F(PinchPanViewTest, TheZoomStaysWithinOneToTwo)
{
    struct Case {
        float spreadTo;
        float zoom;
    };
    // Every pinch starts at zoom 1 with the fingers 64 pixels apart about (150, -80).
    const Case cases[] = {{64 + 128, 1.5f}, {64 + 256, 2}, {64 + 900, 2}, {20, 1}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spreadTo);
        view->SetZoom(1);
        Events().PointerDown(10, Screen({150 - 32, -80}));
        Events().PointerDown(11, Screen({150 + 32, -80}));
        Events().PointerMove(10, Screen({150 - c.spreadTo / 2, -80}));
        Events().PointerMove(11, Screen({150 + c.spreadTo / 2, -80}));
        EXPECT_FLOAT_EQ(view->Zoom(), c.zoom);
        EXPECT_FLOAT_EQ(picture->Transform().LocalScale().y, c.zoom);
        EXPECT_TRUE(Covers());
        Events().PointerUp(10, Screen({}));
        Events().PointerUp(11, Screen({}));
    }
}

TEST_F(PinchPanViewTest, OneFingerPansOnlyAsFarAsThePictureStillCoversTheFrame)
{
    // At zoom 1 the picture fills the frame exactly: there is nowhere to pan.
    Events().PointerDown(0, Screen({}));
    Events().PointerMove(0, Screen({120, 40}));
    ExpectNear(view->Offset(), {});
    Events().PointerUp(0, Screen({120, 40}));

    view->SetZoom(2);
    Events().PointerDown(0, Screen({}));
    Events().PointerMove(0, Screen({150, -30}));
    ExpectNear(view->Offset(), {150, -30});
    Events().PointerMove(0, Screen({1150, -30}));
    ExpectNear(view->Offset(), {400, -30});
    EXPECT_TRUE(Covers());
    // Coming back moves at once: the pull at the edge is not stored up.
    Events().PointerMove(0, Screen({1050, -1500}));
    ExpectNear(view->Offset(), {300, -200});
    EXPECT_TRUE(Covers());
    Events().PointerUp(0, Screen({1050, -1500}));

    // Zooming out from a corner pulls the picture back over the frame.
    view->SetZoom(1.25f, {390, -190});
    EXPECT_TRUE(Covers());
    view->SetZoom(1);
    ExpectNear(view->Offset(), {});
}

TEST_F(PinchPanViewTest, TheFingerLeftAfterAPinchPansAndAThirdFingerIsIgnored)
{
    view->SetZoom(2);
    Events().PointerDown(10, Screen({-50, 0}));
    Events().PointerDown(11, Screen({50, 0}));
    Events().PointerDown(12, Screen({0, 100}));
    Events().PointerMove(12, Screen({300, 100}));
    EXPECT_FLOAT_EQ(view->Zoom(), 2);
    ExpectNear(view->Offset(), {});

    Events().PointerUp(10, Screen({-50, 0}));
    Events().PointerMove(11, Screen({110, 20}));
    EXPECT_FLOAT_EQ(view->Zoom(), 2);
    ExpectNear(view->Offset(), {60, 20});
    // The third finger was never taken up, so it does not start a new pinch either.
    Events().PointerMove(12, Screen({400, 100}));
    ExpectNear(view->Offset(), {60, 20});
}

// The way a desktop player uses it: the input system's wheel and mouse pinches.
TEST_F(PinchPanViewTest, TheWheelAndARightDragZoomAndALeftDragPans)
{
    InputSystem input(Events());
    // Window points are screen pixels here, with the origin at the top-left.
    auto feed = [&](SDL_Event event) { input.Handle(event); };

    feed(Wheel(1, 540, 960));
    EXPECT_FLOAT_EQ(view->Zoom(), 1.125f);
    for (int notch = 0; notch < 9; ++notch)
        feed(Wheel(1, 540, 960));
    EXPECT_FLOAT_EQ(view->Zoom(), 2);
    for (int notch = 0; notch < 3; ++notch)
        feed(Wheel(-1, 540, 960));
    EXPECT_FLOAT_EQ(view->Zoom(), 1.625f);
    for (int notch = 0; notch < 10; ++notch)
        feed(Wheel(-1, 540, 960));
    EXPECT_FLOAT_EQ(view->Zoom(), 1);
    EXPECT_TRUE(Covers());

    // A right drag pinches about its press point, frame point (200, 100): the cursor
    // 64 pixels away makes a 128-pixel spread.
    feed(MouseButton(true, SDL_BUTTON_RIGHT, 740, 860));
    feed(MouseMotion(804, 860));
    EXPECT_FLOAT_EQ(view->Zoom(), 1.5f);
    ExpectNear(view->Offset(), {-100, -50});
    feed(MouseButton(false, SDL_BUTTON_RIGHT, 804, 860));

    feed(MouseButton(true, SDL_BUTTON_LEFT, 540, 960));
    feed(MouseMotion(440, 920));
    feed(MouseButton(false, SDL_BUTTON_LEFT, 440, 920));
    // Left by 100 reaches the edge at zoom 1.5; up by 40 (the window's y runs down).
    ExpectNear(view->Offset(), {-200, -10});
    EXPECT_TRUE(Covers());
    EXPECT_EQ(Events().PointersDown(), 0u);
}
