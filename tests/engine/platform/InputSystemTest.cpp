#include "engine/platform/InputSystem.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Scene.h"

#include "SdlEvents.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace vistrel;
using namespace vistrel::testing;
using Log = std::vector<std::string>;

namespace {

// Covers the whole screen and writes down every pointer event it gets, with its id and
// screen position. It also measures pinches the way a two-finger zoom does: the change
// of the distance between two pointers from when the second went down to when the
// first of them lifted, summed over every pinch.
class PointerRecorder : public Component {
public:
    PointerRecorder(Node& node, Log& log)
        : Component(node)
        , _log(log)
    {
    }
    bool IsRaycastTarget() const override { return true; }
    uint32_t PointerHandlers() const override
    {
        return HandlesPointerDown | HandlesPointerUp | HandlesDrag;
    }
    void OnPointerDown(PointerEvent& e) override
    {
        Write("down", e);
        _positions[e.pointerId] = e.position;
        if (_positions.size() == 2)
            _pinchStart = Spread();
    }
    void OnDrag(PointerEvent& e) override
    {
        Write("drag", e);
        _positions[e.pointerId] = e.position;
    }
    void OnPointerUp(PointerEvent& e) override
    {
        Write("up", e);
        _positions[e.pointerId] = e.position;
        if (_positions.size() == 2)
            pinchTotal += Spread() - _pinchStart;
        _positions.erase(e.pointerId);
    }
    Vector2 Position(int pointerId) const { return _positions.at(pointerId); }
    float Spread() const
    {
        return Vector2::Distance(_positions.begin()->second, _positions.rbegin()->second);
    }
    float pinchTotal = 0;

private:
    void Write(const char* kind, const PointerEvent& e)
    {
        char text[80];
        std::snprintf(
            text, sizeof text, "%s %d (%g,%g)", kind, e.pointerId, e.position.x, e.position.y);
        _log.push_back(text);
    }
    Log& _log;
    std::map<int, Vector2> _positions;
    float _pinchStart = 0;
};

// A 540 x 960 point window on a display with two pixels per point: the screen, the
// canvas 1080 x 1920 pixels; the recorder reaches past every edge.
struct InputFixture : ::testing::Test {
    FrameStepper frames;
    Log log;
    Scene scene{frames.scheduler};
    InputSystem input{scene.Events()};
    PointerRecorder* recorder = nullptr;

    void SetUp() override
    {
        scene.SetScreenSize({1080, 1920});
        Node& canvas = scene.CreateRoot("canvas");
        canvas.AddComponent<Canvas>();
        Node& area = canvas.CreateChild("area");
        area.Transform().SetSize({3000, 3000});
        recorder = &area.AddComponent<PointerRecorder>(log);
        input.SetWindowMetrics(WindowMetrics({540, 960}, {1080, 1920}));
        frames.afterUpdate = [this] { input.Update(frames.clock.RealFrameDelta()); };
    }
    void Feed(std::initializer_list<SDL_Event> events)
    {
        for (const SDL_Event& event : events)
            input.Handle(event);
    }
};

} // namespace

using InputSystemTest = InputFixture;

TEST_F(InputSystemTest, MousePressDragAndReleaseArriveInBottomLeftPixels)
{
    Feed({MouseMotion(50, 50), MouseButton(true, SDL_BUTTON_LEFT, 100, 200), MouseMotion(110, 190),
        MouseButton(false, SDL_BUTTON_LEFT, 110, 190), MouseMotion(300, 300)});
    EXPECT_EQ(log, Log({"down 0 (200,1520)", "drag 0 (220,1540)", "up 0 (220,1540)"}));
    EXPECT_EQ(scene.Events().PointersDown(), 0u);
}

TEST_F(InputSystemTest, MouseEventsMadeUpFromATouchAreIgnored)
{
    Feed({Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f),
        MouseButton(true, SDL_BUTTON_LEFT, 270, 480, SDL_TOUCH_MOUSEID),
        Finger(SDL_FINGERMOTION, 5, 0.5f, 0.25f), MouseMotion(270, 240, SDL_TOUCH_MOUSEID),
        Finger(SDL_FINGERUP, 5, 0.5f, 0.25f),
        MouseButton(false, SDL_BUTTON_LEFT, 270, 240, SDL_TOUCH_MOUSEID),
        // And touches made up from the mouse.
        Finger(SDL_FINGERDOWN, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID)});
    EXPECT_EQ(log, Log({"down 10 (540,960)", "drag 10 (540,1440)", "up 10 (540,1440)"}));
}

TEST_F(InputSystemTest, EachFingerIsItsOwnPointerAndFreedIdsAreReused)
{
    Feed({Finger(SDL_FINGERDOWN, 1001, 0.25f, 0.5f), Finger(SDL_FINGERDOWN, 1002, 0.75f, 0.5f),
        MouseButton(true, SDL_BUTTON_LEFT, 0, 0)});
    EXPECT_EQ(scene.Events().PointersDown(), 3u);
    Feed({Finger(SDL_FINGERMOTION, 1002, 1.0f, 0.5f), Finger(SDL_FINGERMOTION, 1001, 0.0f, 0.5f),
        Finger(SDL_FINGERUP, 1001, 0.0f, 0.5f), Finger(SDL_FINGERDOWN, 1003, 0.5f, 0.0f),
        Finger(SDL_FINGERUP, 1002, 1.0f, 0.5f), Finger(SDL_FINGERUP, 1003, 0.5f, 0.0f)});
    EXPECT_EQ(log,
        Log({"down 10 (270,960)", "down 11 (810,960)", "down 0 (0,1920)", "drag 11 (1080,960)",
            "drag 10 (0,960)", "up 10 (0,960)", "down 10 (540,1920)", "up 11 (1080,960)",
            "up 10 (540,1920)"}));
}

TEST_F(InputSystemTest, WheelPinchesAboutTheCursorAndLiftsWhenIdle)
{
    // The cursor at the centre of the screen: (540, 960) in pixels.
    Feed({Wheel(1, 270, 480)});
    ASSERT_EQ(
        log, Log({"down 2 (508,960)", "down 3 (572,960)", "drag 2 (492,960)", "drag 3 (588,960)"}));
    Feed({Wheel(1, 270, 480), Wheel(1, 270, 480)});
    EXPECT_FLOAT_EQ(recorder->Spread(), InputSystem::PinchMinimumSpread + 3 * 32);
    EXPECT_EQ((recorder->Position(2) + recorder->Position(3)) / 2, Vector2(540, 960));

    // Idle time is frame time: a notch in between starts the wait again.
    frames.Run(0.4);
    Feed({Wheel(-1, 270, 480)});
    frames.Run(0.4);
    EXPECT_EQ(scene.Events().PointersDown(), 2u);
    frames.Run(0.2);
    EXPECT_EQ(scene.Events().PointersDown(), 0u);
    EXPECT_EQ(log.back(), "up 3 (604,960)");
    EXPECT_FLOAT_EQ(recorder->pinchTotal, 2 * 32);
}

TEST_F(InputSystemTest, WheelZoomsAnyDistanceInBothDirections)
{
    // The spread gained over all pinches is what a two-finger zoom reads, so it must
    // follow the notches even where a pair has to lift and go down again.
    struct Case {
        std::vector<float> notches;
    };
    const Case cases[] = {
        {{1}},
        {{-2}},
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {{1, 1, 1, 1, -1, -1, -1, -1, -1, -1}},
        {{0.5f, 0.25f, -3}},
    };
    for (const Case& c : cases) {
        recorder->pinchTotal = 0;
        float expected = 0;
        for (float notch : c.notches) {
            Feed({Wheel(notch, 270, 480)});
            expected += notch * InputSystem::WheelStepPixels;
            float spread = recorder->Spread();
            EXPECT_GE(spread, InputSystem::PinchMinimumSpread);
            EXPECT_LE(spread, InputSystem::PinchMaximumSpread);
        }
        frames.Run(InputSystem::WheelIdleSeconds + 0.1);
        EXPECT_EQ(scene.Events().PointersDown(), 0u);
        EXPECT_FLOAT_EQ(recorder->pinchTotal, expected) << c.notches.size() << " notches";
    }
}

TEST_F(InputSystemTest, APressEndsAWheelPinchAndTheWheelWaitsWhileAButtonIsDown)
{
    Feed({Wheel(1, 270, 480), MouseButton(true, SDL_BUTTON_LEFT, 100, 100), Wheel(1, 100, 100)});
    EXPECT_EQ(log,
        Log({"down 2 (508,960)", "down 3 (572,960)", "drag 2 (492,960)", "drag 3 (588,960)",
            "up 2 (492,960)", "up 3 (588,960)", "down 0 (200,1720)"}));
}

TEST_F(InputSystemTest, CtrlDragAndRightDragPinchAboutThePressPointBothWays)
{
    struct Case {
        bool ctrl;
        Uint8 button;
    };
    const Case cases[] = {{true, SDL_BUTTON_LEFT}, {false, SDL_BUTTON_RIGHT}};
    for (const Case& c : cases) {
        log.clear();
        recorder->pinchTotal = 0;
        if (c.ctrl)
            Feed({Key(true, SDLK_LCTRL)});
        // Right by 30 points (60 pixels): the pair goes down at its narrow end about the
        // press point and parts by twice the distance.
        Feed({MouseButton(true, c.button, 270, 480), MouseMotion(300, 480)});
        EXPECT_FLOAT_EQ(recorder->Spread(), InputSystem::PinchMinimumSpread + 120);
        // Letting go of Ctrl mid-drag keeps the pinch until the button lifts. Back left
        // past the press point: the pair closes up, and a wide one takes over to go on.
        Feed({Key(false, SDLK_LCTRL), MouseMotion(240, 480),
            MouseButton(false, c.button, 240, 480)});
        EXPECT_EQ(log,
            Log({"down 0 (508,960)", "down 1 (572,960)", "drag 0 (448,960)", "drag 1 (632,960)",
                "drag 0 (508,960)", "drag 1 (572,960)", "up 0 (508,960)", "up 1 (572,960)",
                "down 0 (380,960)", "down 1 (700,960)", "drag 0 (440,960)", "drag 1 (640,960)",
                "up 0 (440,960)", "up 1 (640,960)"}));
        EXPECT_FLOAT_EQ(recorder->pinchTotal, -120);
    }
    // Up is in and down is out too (the window's y runs down); a press that never moves
    // presses nothing.
    recorder->pinchTotal = 0;
    Feed({MouseButton(true, SDL_BUTTON_RIGHT, 270, 480), MouseMotion(270, 470),
        MouseMotion(270, 500), MouseButton(false, SDL_BUTTON_RIGHT, 270, 500),
        MouseButton(true, SDL_BUTTON_RIGHT, 270, 480),
        MouseButton(false, SDL_BUTTON_RIGHT, 270, 480)});
    EXPECT_FLOAT_EQ(recorder->pinchTotal, -80);
    // Without Ctrl a left drag is one pointer again.
    log.clear();
    Feed({MouseButton(true, SDL_BUTTON_LEFT, 270, 480),
        MouseButton(false, SDL_BUTTON_LEFT, 270, 480)});
    EXPECT_EQ(log, Log({"down 0 (540,960)", "up 0 (540,960)"}));
}

TEST_F(InputSystemTest, MousePinchFingersGoDownOnTheScreenEvenAtItsEdges)
{
    // The screen is 1080 pixels wide; the cursor near its left edge, near the right edge
    // and in the middle; each gesture reaches its full spread change.
    for (int x : {2, 30, 270, 510, 538}) {
        SCOPED_TRACE(x);
        log.clear();
        recorder->pinchTotal = 0;
        for (int notch = 0; notch < 10; ++notch)
            Feed({Wheel(-1, x, 480)});
        frames.Run(InputSystem::WheelIdleSeconds + 0.1);
        Feed({MouseButton(true, SDL_BUTTON_RIGHT, x, 480), MouseMotion(x - 40, 480),
            MouseMotion(x + 20, 480), MouseButton(false, SDL_BUTTON_RIGHT, x + 20, 480)});
        // Two pixels a point, and both fingers move.
        EXPECT_FLOAT_EQ(recorder->pinchTotal, -10 * InputSystem::WheelStepPixels + 2 * 2 * 20);
        for (const std::string& line : log) {
            float px = 0, py = 0;
            int id = 0;
            char kind[8] = {};
            ASSERT_EQ(std::sscanf(line.c_str(), "%7s %d (%g,%g)", kind, &id, &px, &py), 4);
            if (std::string(kind) == "down") {
                EXPECT_GE(px, InputSystem::PinchEdgePixels) << line;
                EXPECT_LE(px, 1080 - InputSystem::PinchEdgePixels) << line;
            }
        }
        EXPECT_EQ(scene.Events().PointersDown(), 0u);
    }
}

TEST_F(InputSystemTest, BackKeyIsRaisedOncePerPress)
{
    std::vector<int> keys;
    Subscription back = input.BackKeyPressed().Subscribe([&](int key) { keys.push_back(key); });
    Feed({Key(true, SDLK_ESCAPE), Key(true, SDLK_ESCAPE, 1), Key(true, SDLK_ESCAPE, 1),
        Key(false, SDLK_ESCAPE), Key(true, SDLK_AC_BACK), Key(false, SDLK_AC_BACK),
        Key(true, SDLK_BACKSPACE)});
    EXPECT_EQ(keys, std::vector<int>({27, 27}));

    // Switched off, the back key goes nowhere.
    keys.clear();
    input.SetEnabled(false);
    Feed({Key(true, SDLK_ESCAPE), Key(false, SDLK_ESCAPE)});
    input.SetEnabled(true);
    Feed({Key(true, SDLK_ESCAPE)});
    EXPECT_EQ(keys, std::vector<int>({27}));
}

TEST_F(InputSystemTest, SwitchingOffForgetsEveryPointerWithoutReleasingIt)
{
    Feed({Wheel(1, 270, 480)});
    input.SetEnabled(false);
    EXPECT_EQ(scene.Events().PointersDown(), 0u);
    frames.Run(1);
    Feed({Wheel(1, 270, 480)});
    input.SetEnabled(true);
    Feed({Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), MouseButton(true, SDL_BUTTON_LEFT, 270, 480)});
    EXPECT_EQ(scene.Events().PointersDown(), 2u);
    log.clear();

    input.SetEnabled(false);
    EXPECT_EQ(scene.Events().PointersDown(), 0u);
    EXPECT_EQ(input.PointersDown(), 0);
    // Everything while off, and the releases of what was down before, go nowhere.
    Feed({MouseMotion(300, 300), Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f)});
    input.SetEnabled(true);
    Feed({MouseButton(false, SDL_BUTTON_LEFT, 300, 300), Finger(SDL_FINGERUP, 7, 0.5f, 0.5f),
        Finger(SDL_FINGERUP, 8, 0.1f, 0.1f)});
    EXPECT_TRUE(log.empty()) << log.front();

    Feed({MouseButton(true, SDL_BUTTON_LEFT, 0, 960), Finger(SDL_FINGERDOWN, 9, 1, 1)});
    EXPECT_EQ(log, Log({"down 0 (0,0)", "down 10 (1080,0)"}));
}

namespace {

class TextRecorder : public Component {
public:
    TextRecorder(Node& node, Log& log)
        : Component(node)
        , _log(log)
    {
    }
    void OnTextInput(std::string_view text) override
    {
        _log.push_back("text " + std::string(text));
    }
    void OnEditKey(EditKey key) override
    {
        _log.push_back("key " + std::to_string(static_cast<int>(key)));
    }
    void OnFocusChanged(bool focused) override { _log.push_back(focused ? "focus" : "blur"); }

private:
    Log& _log;
};

} // namespace

TEST_F(InputSystemTest, TypedTextAndEditingKeysGoToTheFocusedComponentOnly)
{
    Log typed;
    Node& field = scene.Find("canvas")->CreateChild("field");
    auto& recorder = field.AddComponent<TextRecorder>(typed);
    // Nothing focused: typing goes nowhere.
    Feed({TextInput("lost"), Key(true, SDLK_BACKSPACE)});
    EXPECT_TRUE(typed.empty());

    scene.Events().SetFocus(&recorder);
    Feed({TextInput("h\xC3\xA9"), Key(true, SDLK_BACKSPACE), Key(true, SDLK_BACKSPACE, 1),
        Key(false, SDLK_BACKSPACE), Key(true, SDLK_DELETE), Key(true, SDLK_LEFT),
        Key(true, SDLK_RIGHT), Key(true, SDLK_HOME), Key(true, SDLK_END), Key(true, SDLK_RETURN),
        Key(true, SDLK_KP_ENTER), Key(true, SDLK_a)});
    EXPECT_EQ(typed,
        Log({"focus", "text h\xC3\xA9", "key 0", "key 0", "key 1", "key 2", "key 3", "key 4",
            "key 5", "key 6", "key 6"}));

    // Switched off, nothing is typed; the back key still is the back key once on again.
    typed.clear();
    input.SetEnabled(false);
    Feed({TextInput("x"), Key(true, SDLK_BACKSPACE)});
    EXPECT_TRUE(typed.empty());
    input.SetEnabled(true);

    // A press outside the focused node takes the focus away.
    Feed({MouseButton(true, SDL_BUTTON_LEFT, 10, 10), TextInput("y")});
    EXPECT_EQ(typed, Log({"blur"}));
    EXPECT_FALSE(scene.Events().WantsTextInput());
}
