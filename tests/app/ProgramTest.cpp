#include "app/Program.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Component.h"
#include "engine/scene/PointerEvent.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

using namespace vistrel;

namespace {

class PressRecorder : public Component {
public:
    PressRecorder(Node& node, std::vector<Vector2>& presses)
        : Component(node)
        , _presses(presses)
    {
    }
    bool IsRaycastTarget() const override { return true; }
    uint32_t PointerHandlers() const override { return HandlesPointerDown; }
    void OnPointerDown(PointerEvent& e) override { _presses.push_back(e.position); }

private:
    std::vector<Vector2>& _presses;
};

SDL_Event Press(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    event.button.x = x;
    event.button.y = y;
    return event;
}

} // namespace

// The headless window: the dummy video driver and the software renderer.
TEST(ProgramTest, PolledEventsReachTheSceneAndAQuitEndsTheLoop)
{
    LaunchOptions options;
    options.headless = true;
    Program program(options);
    ASSERT_TRUE(program.Start().Ok());
    Scene& scene = program.GetScene();
    // The scene measures the renderer's output, not its own default.
    Vector2 screen = scene.ScreenSize();
    EXPECT_EQ(screen, Vector2(540, 960));
    EXPECT_EQ(program.Input().Metrics().OutputPixels(), screen);

    std::vector<Vector2> presses;
    Node& root = scene.CreateRoot("ui");
    root.AddComponent<Canvas>();
    Node& area = root.CreateChild("area");
    area.Transform().SetSize({5000, 5000});
    area.AddComponent<PressRecorder>(presses);

    SDL_Event press = Press(10, 20);
    SDL_PushEvent(&press);
    EXPECT_TRUE(program.Frame());
    Vector2 perPoint = program.Input().Metrics().PixelsPerPoint();
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0], Vector2(10 * perPoint.x, screen.y - 20 * perPoint.y));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(program.Frame());
    EXPECT_TRUE(program.Lifecycle().QuitRequested());
}
