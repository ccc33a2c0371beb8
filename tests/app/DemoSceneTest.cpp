#include "app/Program.h"
#include "engine/platform/SdlEvents.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace vistrel;
using namespace vistrel::testing;

// The showcase picture in the running program, driven the way a desktop player does:
// SDL's wheel and mouse events through the program's own frame loop.
TEST(DemoSceneTest, ThePictureZoomsWithTheWheelAndPansWithADrag)
{
    LaunchOptions options;
    options.headless = true;
    options.demoScene = true;
    Program program(options);
    ASSERT_TRUE(program.Start().Ok());
    // The first frame lays the sheet out.
    ASSERT_TRUE(program.Frame());
    Scene& scene = program.GetScene();
    Node* picture = scene.Find("Demo/Page/Picture/Frame/Landscape");
    ASSERT_NE(picture, nullptr);
    RectTransform& rect = picture->Transform();
    auto corners = rect.WorldCorners();
    Vector2 centre = scene.WorldToScreen((corners[0] + corners[2]) / 2);
    // The headless window has one pixel per point; window y runs down.
    int x = static_cast<int>(std::lround(centre.x));
    int y = static_cast<int>(std::lround(scene.ScreenSize().y - centre.y));
    auto push = [](SDL_Event event) { SDL_PushEvent(&event); };

    for (int notch = 0; notch < 3; ++notch)
        push(Wheel(1, x, y));
    ASSERT_TRUE(program.Frame());
    EXPECT_FLOAT_EQ(rect.LocalScale().x, 1.375f);

    // Half a canvas unit per pixel on the 540 x 960 window: 40 pixels left and 10 down
    // move the picture 80 units left and 20 down.
    Vector2 before = rect.AnchoredPosition();
    push(MouseButton(true, SDL_BUTTON_LEFT, x, y));
    push(MouseMotion(x - 40, y + 10));
    push(MouseButton(false, SDL_BUTTON_LEFT, x - 40, y + 10));
    ASSERT_TRUE(program.Frame());
    Vector2 moved = rect.AnchoredPosition() - before;
    EXPECT_NEAR(moved.x, -80, 1e-3);
    EXPECT_NEAR(moved.y, -20, 1e-3);

    for (int notch = 0; notch < 6; ++notch)
        push(Wheel(-1, x, y));
    ASSERT_TRUE(program.Frame());
    EXPECT_FLOAT_EQ(rect.LocalScale().x, 1);
    EXPECT_EQ(rect.AnchoredPosition(), Vector2(0, 0));
}
