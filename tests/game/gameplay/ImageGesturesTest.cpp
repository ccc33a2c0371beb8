#include "game/gameplay/ImageGestures.h"
#include "game/gameplay/ImageGestureDisplay.h"

#include "engine/platform/InputSystem.h"
#include "engine/platform/SdlEvents.h"

#include "BoardTestSupport.h"

#include <cmath>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

class ImageGesturesTest : public BoardFixture {
protected:
    ImageGestureDisplay& upper() { return view->upperPicture; }
    ImageGestureDisplay& lower() { return view->lowerPicture; }

    // A point of a picture in design units (from its top-left corner), on screen.
    Vector2 PicturePoint(Vector2 design, bool onUpper = true)
    {
        RectTransform& rect = (onUpper ? upper() : lower()).Transform();
        Vector2 size = rect.Size();
        Vector2 canvas = world.manager.CanvasSize();
        Vector2 local{size.x * (design.x / canvas.x - 0.5f), size.y * (0.5f - design.y / canvas.y)};
        return rect.LocalToScreen(local);
    }

    // Canvas units per picture unit: the board scales both pictures to fit the window.
    float Scale() const { return view->fitter.Placement().pictureScale; }

    void ExpectPicturesTogether()
    {
        EXPECT_FLOAT_EQ(upper().GetZoom(), lower().GetZoom());
        EXPECT_EQ(upper().Transform().AnchoredPosition(), lower().Transform().AnchoredPosition());
    }
};

TEST_F(ImageGesturesTest, ATouchIsATapOnlyWhenShortAndQuick)
{
    struct Case {
        const char* name;
        bool onDifference;
        float travel;
        double seconds;
        int found;
        size_t mistakes;
    };
    const Case cases[] = {
        {"short quick touch on a difference", true, 40, 0.3, 1, 0},
        {"49 pixels of travel on a difference", true, 49, 0.3, 1, 0},
        {"50 pixels of travel on a difference", true, 50, 0.3, 0, 0},
        {"a quick enough press on a difference", true, 0, 0.45, 1, 0},
        {"long travel on a difference", true, 60, 0.3, 0, 0},
        {"slow press on a difference", true, 40, 0.6, 0, 0},
        {"short quick touch on plain picture", false, 40, 0.3, 0, 1},
        {"long travel on plain picture", false, 60, 0.3, 0, 0},
        {"slow press on plain picture", false, 0, 0.6, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.manager.ResetDifferences();
        game.mistakes.clear();
        board().Activated();
        Frame();
        // Whole pixels, as touches arrive, so the travel is exact.
        Vector2 release = c.onDifference ? DifferencePoint(0) : PicturePoint({900, 150});
        release = {std::round(release.x), std::round(release.y)};
        Touch(release - Vector2{c.travel, 0}, release, c.seconds);
        EXPECT_EQ(world.manager.CurrentFoundDifferenceCount(), c.found);
        EXPECT_EQ(game.mistakes.size(), c.mistakes);
    }
}

TEST_F(ImageGesturesTest, TapsThatCostNothing)
{
    // Between the two pictures: inside the gesture area, outside both rectangles.
    Vector2 gap = (PicturePoint({540, 810}, true) + PicturePoint({540, 0}, false)) / 2;
    Tap(gap);
    EXPECT_TRUE(game.mistakes.empty());

    // While the lost attempt waits on the revive offer, and the next tap works again.
    game.lost = true;
    Tap(DifferencePoint(0));
    EXPECT_EQ(world.manager.CurrentFoundDifferenceCount(), 0);
    game.lost = false;
    Tap(DifferencePoint(0));
    EXPECT_EQ(world.manager.CurrentFoundDifferenceCount(), 1);
}

TEST_F(ImageGesturesTest, FingerSpreadZoomsBothPicturesWithinOneToTwo)
{
    struct Case {
        float spread;
        float zoom;
    };
    const Case cases[] = {{128, 1.5f}, {256, 2}, {512, 2}, {-120, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spread);
        upper().ResetTransform();
        lower().ResetTransform();
        Vector2 first = PicturePoint({440, 400});
        Vector2 second = first + Vector2{200, 0};
        events().PointerDown(0, first);
        events().PointerDown(1, second);
        events().PointerMove(1, second + Vector2{c.spread, 0});
        EXPECT_NEAR(upper().GetZoom(), c.zoom, 1e-4);
        ExpectPicturesTogether();
        // Held past the tap time: the finger left after a pinch may still tap.
        Run(0.6);
        events().PointerUp(1, second + Vector2{c.spread, 0});
        events().PointerUp(0, first);
        Frame();
    }
    EXPECT_TRUE(game.mistakes.empty()) << "a pinch is never a tap";
}

TEST_F(ImageGesturesTest, APinchZoomsAboutThePointBetweenTheFingersOnEitherPicture)
{
    // A phone's screen stacks the pictures; a wide one sets them side by side.
    for (Vector2 screen : {Vector2{1080, 1920}, Vector2{2560, 1920}}) {
        scene.SetScreenSize(screen);
        Frame();
        EXPECT_EQ(view->fitter.Placement().sideBySide, screen.x > 2000) << screen.x;
        for (bool onUpper : {true, false}) {
            SCOPED_TRACE(std::string(onUpper ? "over the upper picture" : "over the lower picture")
                + (screen.x > 2000 ? " side by side" : " stacked"));
            upper().ResetTransform();
            lower().ResetTransform();
            RectTransform& picture = (onUpper ? upper() : lower()).Transform();
            Vector2 middle = PicturePoint({700, 300}, onUpper);
            Vector2 underFingers = picture.ScreenToLocal(middle);
            // The fingers spread in small even steps, as a real pinch arrives.
            Vector2 first = middle - Vector2{50, 0};
            Vector2 second = middle + Vector2{50, 0};
            events().PointerDown(0, first);
            events().PointerDown(1, second);
            for (int step = 0; step < 16; ++step) {
                second += Vector2{4, 0};
                events().PointerMove(1, second);
                first -= Vector2{4, 0};
                events().PointerMove(0, first);
            }
            EXPECT_NEAR(upper().GetZoom(), 1.5f, 1e-4);
            Vector2 now = picture.LocalToScreen(underFingers);
            EXPECT_NEAR(now.x, middle.x, 2);
            EXPECT_NEAR(now.y, middle.y, 2);
            ExpectPicturesTogether();
            events().PointerUp(1, second);
            events().PointerUp(0, first);
            Frame();
        }
    }
}

TEST_F(ImageGesturesTest, DragsPanBothPicturesOnlyAsFarAsTheZoomAllows)
{
    Vector2 start = PicturePoint({500, 400});
    Touch(start, start + Vector2{300, -200});
    EXPECT_EQ(upper().Transform().AnchoredPosition(), Vector2(0, 0)) << "at zoom 1 nothing moves";
    ExpectPicturesTogether();

    Vector2 pivot = upper().Transform().Size() / 2;
    upper().SetZoom(2, pivot);
    lower().SetZoom(2, pivot);
    Vector2 size = upper().Transform().Size();
    struct Case {
        Vector2 drag;
        Vector2 position;
    };
    // A picture follows the finger on screen, so it moves by the drag over its scale.
    float free = 1 / Scale();
    const Case cases[] = {
        {{100, -60}, {100 * free, -60 * free}},
        {{3000, 0}, {size.x / 2, -60 * free}},
        {{-6000, 3000}, {-size.x / 2, size.y / 2}},
        {{0, -9000}, {-size.x / 2, -size.y / 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag.x);
        events().PointerDown(0, start);
        events().PointerMove(0, start + c.drag);
        events().PointerUp(0, start + c.drag);
        Frame();
        Vector2 position = upper().Transform().AnchoredPosition();
        EXPECT_NEAR(position.x, c.position.x, 0.05);
        EXPECT_NEAR(position.y, c.position.y, 0.05);
        ExpectPicturesTogether();
    }
}

TEST_F(ImageGesturesTest, AfterAPinchTheFingerLeftPansAndANewTouchIsAFirstFinger)
{
    Vector2 first = PicturePoint({300, 300});
    Vector2 second = first + Vector2{100, 0};
    events().PointerDown(0, first);
    events().PointerDown(1, second);
    events().PointerMove(1, second + Vector2{256, 0});
    events().PointerUp(0, first);
    EXPECT_FALSE(view->gestures.Zooming());
    Vector2 before = upper().Transform().AnchoredPosition();
    events().PointerMove(1, second + Vector2{236, 0});
    Vector2 moved = upper().Transform().AnchoredPosition() - before;
    EXPECT_NEAR(moved.x, -20 / Scale(), 1e-3);
    EXPECT_NEAR(moved.y, 0, 1e-3);
    events().PointerUp(1, second + Vector2{236, 0});
    EXPECT_EQ(view->gestures.FirstFinger(), -1);
    EXPECT_EQ(view->gestures.SecondFinger(), -1);
    ExpectPicturesTogether();
}

// The way a player's hand reaches the board: SDL's mouse events through the input
// system, on a window of some size in points drawn at some number of pixels.
class ImageGesturesInputTest : public ImageGesturesTest {
protected:
    void SetUp() override
    {
        ImageGesturesTest::SetUp();
        auto frame = world.frames.afterUpdate;
        world.frames.afterUpdate = [this, frame] {
            input.Update(world.frames.clock.RealFrameDelta());
            frame();
        };
    }
    void UseWindow(Vector2 points, Vector2 pixels)
    {
        scene.SetScreenSize(pixels);
        input.SetWindowMetrics(WindowMetrics(points, pixels));
        upper().ResetTransform();
        lower().ResetTransform();
        Frame();
    }
    // A screen point (pixels, bottom-left origin) as the window point SDL reports.
    SDL_Event At(SDL_Event event, Vector2 screen) const
    {
        Vector2 perPoint = input.Metrics().PixelsPerPoint();
        Vector2 window{screen.x / perPoint.x, (scene.ScreenSize().y - screen.y) / perPoint.y};
        int x = int(std::lround(window.x));
        int y = int(std::lround(window.y));
        if (event.type == SDL_MOUSEWHEEL) {
            event.wheel.mouseX = x;
            event.wheel.mouseY = y;
        } else if (event.type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.x = x;
            event.button.y = y;
        }
        return event;
    }
    void Feed(const SDL_Event& event) { input.Handle(event); }
    void Wheel(float notches, Vector2 screen)
    {
        Feed(At(vistrel::testing::Wheel(notches, 0, 0), screen));
    }
    // A press at `from`, one move by `moveBy` window points, the release there.
    void MouseDrag(Uint8 button, Vector2 from, Vector2 moveBy)
    {
        SDL_Event down = At(MouseButton(true, button, 0, 0), from);
        Feed(down);
        int x = down.button.x + int(moveBy.x), y = down.button.y + int(moveBy.y);
        Feed(MouseMotion(x, y));
        Feed(MouseButton(false, button, x, y));
        Frame();
    }
    float Zoom() { return upper().GetZoom(); }

    InputSystem input{scene.Events()};
};

TEST_F(ImageGesturesInputTest, ADragMovesThePicturesAsFarAsTheMouseAtAnyWindowSize)
{
    struct Case {
        const char* name;
        Vector2 points;
        Vector2 pixels;
    };
    const Case cases[] = {
        {"the default window", {540, 960}, {540, 960}},
        {"the reference size", {1080, 1920}, {1080, 1920}},
        {"a high-density display", {540, 960}, {1080, 1920}},
        {"a wide, dense window", {1200, 960}, {2400, 1920}},
        {"a small window", {270, 480}, {270, 480}},
    };
    // Canvas units; window points are whole, so the drag is a whole number of them.
    const Vector2 drag{-120, 80};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseWindow(c.points, c.pixels);
        Vector2 pivot = upper().Transform().Size() / 2;
        upper().SetZoom(2, pivot);
        lower().SetZoom(2, pivot);
        Vector2 before = upper().Transform().AnchoredPosition();
        float pointsPerUnit = std::min(c.points.x / 1080, c.points.y / 1920);
        // The window's y runs down.
        Vector2 moveBy{drag.x * pointsPerUnit, -drag.y * pointsPerUnit};
        MouseDrag(SDL_BUTTON_LEFT, PicturePoint({540, 400}), moveBy);
        // In picture units, which the window's shape scales.
        Vector2 moved = (upper().Transform().AnchoredPosition() - before) * Scale();
        EXPECT_NEAR(moved.x, drag.x, 0.01);
        EXPECT_NEAR(moved.y, drag.y, 0.01);
        ExpectPicturesTogether();
    }
}

TEST_F(ImageGesturesInputTest, ARightDragOrCtrlDragZoomsInOneWayAndOutTheOther)
{
    UseWindow({540, 960}, {540, 960});
    for (bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl ? "ctrl and the left button" : "the right button");
        upper().ResetTransform();
        lower().ResetTransform();
        Uint8 button = ctrl ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
        if (ctrl)
            Feed(Key(true, SDLK_LCTRL));
        Vector2 press = PicturePoint({540, 400});
        // Right by 64 points: both fingers part by 128 pixels, half the zoom range.
        MouseDrag(button, press, {64, 0});
        EXPECT_FLOAT_EQ(Zoom(), 1.5f);
        // Down is out, and up is in, within one drag too.
        SDL_Event down = At(MouseButton(true, button, 0, 0), press);
        Feed(down);
        Feed(MouseMotion(down.button.x, down.button.y + 32));
        EXPECT_FLOAT_EQ(Zoom(), 1.25f);
        Feed(MouseMotion(down.button.x, down.button.y + 16));
        EXPECT_FLOAT_EQ(Zoom(), 1.375f);
        Feed(MouseButton(false, button, down.button.x, down.button.y + 16));
        // Left, and on past the whole picture: out to 1, not a tap and not a pan.
        MouseDrag(button, press, {-300, 0});
        EXPECT_FLOAT_EQ(Zoom(), 1);
        ExpectPicturesTogether();
        if (ctrl)
            Feed(Key(false, SDLK_LCTRL));
    }
    EXPECT_TRUE(game.mistakes.empty());
    EXPECT_EQ(input.PointersDown(), 0);
}

TEST_F(ImageGesturesInputTest, EveryWheelNotchCountsWhereverTheCursorIs)
{
    UseWindow({540, 960}, {540, 960});
    struct Case {
        const char* name;
        std::vector<int> notches;
        float zoom;
    };
    // One notch is an eighth of the zoom range.
    const Case cases[] = {
        {"3 in, 3 out", {1, 1, 1, -1, -1, -1}, 1},
        {"3 in, 6 out", {1, 1, 1, -1, -1, -1, -1, -1, -1}, 1},
        {"3 in, 6 out, 3 in", {1, 1, 1, -1, -1, -1, -1, -1, -1, 1, 1, 1}, 1.375f},
        {"10 in, 2 out", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1}, 1.75f},
        {"2 in, 1 out", {1, 1, -1}, 1.125f},
    };
    // Across the upper picture, edges included; quick notches share a pinch, slow ones
    // each start their own.
    for (float x : {540.0f, 60.0f, 1020.0f}) {
        for (double gap : {0.02, InputSystem::WheelIdleSeconds + 0.1}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + " at x " + std::to_string(x) + ", "
                    + std::to_string(gap) + " s apart");
                upper().ResetTransform();
                lower().ResetTransform();
                Vector2 cursor = PicturePoint({x, 400});
                for (int notch : c.notches) {
                    Wheel(float(notch), cursor);
                    Run(gap);
                }
                EXPECT_FLOAT_EQ(Zoom(), c.zoom);
                ExpectPicturesTogether();
                Run(InputSystem::WheelIdleSeconds + 0.1);
            }
        }
    }
    EXPECT_TRUE(game.mistakes.empty());
}

} // namespace
