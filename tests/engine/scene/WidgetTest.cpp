/*
 * Checks what images, masks, buttons and toggles draw and how they answer the pointer, on a canvas
 * whose units are window pixels. Most drawing tests change a widget, call Draw to rebuild the list
 * and then read vertices, indices or commands from it; sliced shapes are also rendered offscreen
 * and compared as pixels. Input tests send pointer events through the scene's event system and
 * count what subscribers receive. The last test builds its own scene, because it is about the
 * order in which nodes are freed.
 */
#include "engine/render/Renderer.h"
#include "engine/render/Shapes.h"
#include "engine/render/Theme.h"
#include "engine/scene/Button.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Image.h"
#include "engine/scene/Mask.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Toggle.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vistrel;
using vistrel::testing::FrameStepper;

namespace {

// 1080 x 1920 screen: canvas units are pixels; canvas (0, 0) is window (540, 960).
struct WidgetFixture : ::testing::Test {
    // Has to stand before scene, whose initializer takes its scheduler.
    FrameStepper frames;
    Scene scene{frames.scheduler};
    Node* canvas = nullptr;
    DrawList list;
    void SetUp() override
    {
        scene.SetScreenSize({1080, 1920});
        canvas = &scene.CreateRoot("canvas");
        canvas->AddComponent<Canvas>();
    }
    Node& Child(std::string name, Vector2 position, Vector2 size)
    {
        Node& node = canvas->CreateChild(std::move(name));
        node.Transform().SetAnchoredPosition(position);
        node.Transform().SetSize(size);
        return node;
    }
    void Draw()
    {
        list.Clear();
        scene.BuildDrawList(list);
    }
    // For pointer events, which count y from the bottom: canvas (0, 250) becomes 1210. Vertices
    // count y from the top and have 710 for the same point, so this does not convert them.
    Vector2 Screen(Vector2 canvasPoint) { return canvasPoint + Vector2{540, 960}; }
};

void ExpectClose(Vector2 actual, Vector2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-2);
    EXPECT_NEAR(actual.y, expected.y, 1e-2);
}

} // namespace

using WidgetTest = WidgetFixture;

TEST_F(WidgetTest, ImageDrawsItsRectangleInWindowPixelsWithGroupAlpha)
{
    Node& panel = Child("panel", {100, 200}, {200, 100});
    panel.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    panel.AddComponent<Image>(Sprite{}, Color{1, 0, 0, 0.8f});
    Draw();
    ASSERT_EQ(list.Commands().size(), 1u);
    ASSERT_EQ(list.Vertices().size(), 4u);
    // Top-left corner: canvas (0, 250) -> window (540 + 0, 960 - 250).
    ExpectClose(list.Vertices()[0].position, {540, 710});
    // The opposite corner: the panel reaches from x 0 to 200 and y 150 to 250, so its bottom right
    // is (540 + 200, 960 - 150).
    ExpectClose(list.Vertices()[2].position, {740, 810});
    // The image's alpha of 0.8 times the group's 0.5.
    EXPECT_FLOAT_EQ(list.Vertices()[0].color.a, 0.4f);
}

TEST_F(WidgetTest, SlicedImageKeepsItsBordersAndMaskClips)
{
    auto texture = std::make_shared<Texture>(64, 64);
    // Borders of 16 on a 64-pixel texture take a quarter of it on each side, which is where the
    // 0.25 below comes from.
    Sprite rounded{texture, {}, {16, 16, 16, 16}, 1};
    Node& frame = Child("frame", {0, 0}, {400, 200});
    frame.AddComponent<Mask>();
    auto& image = frame.CreateChild("panel").AddComponent<Image>(rounded);
    image.Transform().SetSize({300, 100});
    image.SetType(ImageType::Sliced);
    Draw();
    ASSERT_EQ(list.Vertices().size(), 36u); // nine quads
    // The first quad is the bottom-left corner: 16 units wide, texture u 0 .. 0.25.
    const auto& v = list.Vertices();
    EXPECT_NEAR(v[1].position.x - v[0].position.x, 16, 1e-3);
    EXPECT_NEAR(v[1].uv.x, 0.25f, 1e-6);
    ASSERT_TRUE(list.Commands()[0].clip.has_value());
    // The mask is 400 x 200 around the canvas centre, so it starts at 540 - 200 = 340 and 960 -
    // 100 = 860.
    EXPECT_EQ(*list.Commands()[0].clip, (ClipRect{340, 860, 400, 200}));
}

// A plain middle is drawn as a fill and a clear one not at all, which must leave the same
// pixels as stretching the texture's middle: opaque, tinted, faded, hollow.
TEST_F(WidgetTest, SlicedShapesWithAPlainMiddleDrawTheSamePixelsAsFromTheTexture)
{
    auto created = Renderer::CreateOffscreen(1080, 1920);
    ASSERT_TRUE(created) << created.ErrorMessage();
    Renderer& renderer = **created;
    Shapes shapes(renderer, 1);
    struct Case {
        float radius, outline;
        Color color;
        SliceMiddle middle;
    };
    const Case cases[] = {
        {24, 0, Color{1, 1, 1, 1}, SliceMiddle::White},
        {24, 0, Color{0.2f, 0.6f, 0.9f, 1}, SliceMiddle::White},
        {24, 0, Color{0.9f, 0.4f, 0.1f, 0.45f}, SliceMiddle::White},
        {12, 4, Color{0.3f, 0.8f, 0.3f, 1}, SliceMiddle::Clear},
        {12, 4, Color{0.3f, 0.8f, 0.3f, 0.6f}, SliceMiddle::Clear},
    };
    // Created before the panel so that it lies behind it. A faded or hollow shape then has a
    // colour to blend with or let through.
    Node& back = Child("back", {0, 0}, {1080, 1920});
    auto& backdrop = back.AddComponent<Image>();
    backdrop.SetColor(Color{0.35f, 0.3f, 0.5f, 1});
    // The odd sizes put the edges on half pixels, the left one at 540 + 13 - 305.5 = 247.5, so
    // partly covered pixels are compared as well.
    Node& panel = Child("panel", {13, -7}, {611, 287});
    auto& image = panel.AddComponent<Image>();
    image.SetType(ImageType::Sliced);
    for (const Case& c : cases) {
        Result<Sprite> made = shapes.RoundedRectangle(c.radius, c.outline);
        ASSERT_TRUE(made) << made.ErrorMessage();
        // Without this the test could pass for nothing: a shape already marked as drawing its
        // middle from the texture would be compared with itself.
        ASSERT_EQ(made->middle, c.middle);
        Sprite fromTexture = *made;
        fromTexture.middle = SliceMiddle::Texture;
        // Renders one frame with the given sprite and returns its bytes. It uses EXPECT because a
        // fatal assertion returns without a value, which a lambda with a result does not allow; a
        // failed read gives an empty vector.
        auto frameWith = [&](const Sprite& sprite) {
            image.SetSprite(sprite);
            image.SetColor(c.color);
            Draw();
            renderer.Clear(Color{0, 0, 0, 1});
            EXPECT_TRUE(renderer.Draw(list));
            auto frame = renderer.ReadPixels();
            EXPECT_TRUE(frame) << frame.ErrorMessage();
            return frame ? frame->rgba : std::vector<uint8_t>{};
        };
        const std::vector<uint8_t> fast = frameWith(*made);
        // Every byte has to match, with no tolerance: 1080 x 1920 pixels of four bytes each,
        // 8,294,400 in all.
        EXPECT_TRUE(fast == frameWith(fromTexture))
            << "radius " << c.radius << " outline " << c.outline << " alpha " << c.color.a;
    }
}

TEST_F(WidgetTest, FilledImageShowsItsFillAmount)
{
    Node& bar = Child("bar", {0, 0}, {400, 40});
    auto& image = bar.AddComponent<Image>();
    image.SetType(ImageType::Filled);
    image.SetFillAmount(0.25f);
    Draw();
    const auto& v = list.Vertices();
    ASSERT_EQ(v.size(), 4u);
    // A quarter of the 400-unit bar.
    EXPECT_NEAR(v[1].position.x - v[0].position.x, 100, 1e-3);

    image.SetFillMethod(FillMethod::Radial360);
    // An empty ring leaves no vertices at all, not triangles without area.
    image.SetFillAmount(0);
    Draw();
    EXPECT_TRUE(list.Vertices().empty());
    image.SetFillAmount(1);
    Draw();
    // More than 100 indices means at least 34 triangles, so the full ring is a fan of many slices
    // and not a single quad.
    EXPECT_GT(list.Indices().size(), 100u);
}

// The renderer rejects a whole draw call over one coordinate a rounding error outside
// the texture, so a countdown ring would vanish at some fill amounts.
TEST_F(WidgetTest, RadialFillKeepsTextureCoordinatesInsideTheTexture)
{
    // The fractional position makes the corner and cut coordinates inexact, which is what brings
    // rounding errors out.
    Node& ring = Child("ring", {-3.3f, 7.1f}, {92, 92});
    Sprite sprite;
    sprite.texture = std::make_shared<Texture>(46, 46);
    auto& image = ring.AddComponent<Image>(sprite);
    image.SetType(ImageType::Filled);
    image.SetFillMethod(FillMethod::Radial360);
    for (FillOrigin origin :
        {FillOrigin::Start, FillOrigin::End, FillOrigin::Top, FillOrigin::Left}) {
        // The uneven step gives 73 amounts for each origin, from 0.01 to about 0.996, so the cut
        // falls at many different angles.
        for (float amount = 0.01f; amount <= 1; amount += 0.0137f) {
            image.SetFillOrigin(origin);
            image.SetFillAmount(amount);
            Draw();
            for (const DrawVertex& vertex : list.Vertices()) {
                // The bounds are exact on purpose: a coordinate of 1.0000001 has to fail here.
                ASSERT_TRUE(
                    vertex.uv.x >= 0 && vertex.uv.x <= 1 && vertex.uv.y >= 0 && vertex.uv.y <= 1)
                    << "origin " << int(origin) << ", amount " << amount << ": (" << vertex.uv.x
                    << ", " << vertex.uv.y << ")";
            }
        }
    }
}

TEST_F(WidgetTest, ButtonClicksOnlyWhenInteractable)
{
    Node& node = Child("button", {0, 0}, {300, 120});
    auto& image = node.AddComponent<Image>(Sprite{}, Palette::Accent);
    auto& button = node.AddComponent<Button>();
    int clicks = 0;
    Subscription s = button.OnClick().Subscribe([&] { ++clicks; });
    EventSystem& events = scene.Events();
    auto tap = [&](Vector2 at) {
        events.PointerDown(0, Screen(at));
        events.PointerUp(0, Screen(at));
    };

    // Down and up are sent apart here, so the pressed state can be seen between them.
    events.PointerDown(0, Screen({0, 0}));
    EXPECT_TRUE(button.Pressed());
    EXPECT_EQ(image.StateTint(), button.pressedColor);
    events.PointerUp(0, Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image.StateTint(), button.normalColor);
    EXPECT_EQ(image.GetColor(), Palette::Accent)
        << "the state tint leaves the image's own colour alone";

    button.SetInteractable(false);
    tap({0, 0});
    EXPECT_EQ(image.StateTint(), button.disabledColor);
    button.SetInteractable(true);
    auto& group = canvas->AddComponent<CanvasGroup>();
    // The group sits on the canvas, above the button, so its setting has to reach down to a button
    // that is itself interactable.
    group.SetInteractable(false);
    tap({0, 0});
    group.SetInteractable(true);
    tap({500, 500}); // outside
    s.Unsubscribe();
    tap({0, 0});
    // Still the one click from the first press. The four taps since met a disabled button, a
    // disabled group, empty canvas and a subscription that had ended.
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, ToggleFlipsAndShowsItsCheck)
{
    Node& node = Child("toggle", {0, 0}, {100, 100});
    node.AddComponent<Image>();
    Node& check = node.CreateChild("check");
    auto& toggle = node.AddComponent<Toggle>(&check, true);
    std::vector<bool> changes;
    Subscription s = toggle.OnValueChanged().Subscribe([&](bool on) { changes.push_back(on); });
    EXPECT_TRUE(check.ActiveSelf());
    scene.Events().PointerDown(0, Screen({0, 0}));
    scene.Events().PointerUp(0, Screen({0, 0}));
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_FALSE(check.ActiveSelf());
    // The second argument keeps the change quiet: the check shows again, but subscribers are not
    // told, so the list below holds only the tap's change.
    toggle.SetIsOn(true, false);
    EXPECT_TRUE(check.ActiveSelf());
    EXPECT_EQ(changes, std::vector<bool>({false}));
}

TEST(ButtonLifetimeTest, AButtonWhoseFaceIsOnAChildIsFreedSafely)
{
    // Freeing a tree frees the children first: the button must not tint a freed face.
    for (bool wholeScene : {false, true}) {
        ManualClock clock;
        Scheduler scheduler(clock);
        // Held by pointer so that it can be freed in the middle of the test, while the clock and
        // scheduler it was built on still live.
        auto scene = std::make_unique<Scene>(scheduler);
        Node& node = scene->CreateRoot("button");
        Node& face = node.CreateChild("face");
        auto& image = face.AddComponent<Image>(Sprite{}, Palette::Accent);
        // The button is handed an image on its child node instead of one on its own, so the face
        // can be gone before the button is.
        node.AddComponent<Button>(&image);
        if (wholeScene) {
            scene.reset();
        } else {
            // Destroy is followed by the end of the frame to carry the removal through, while the
            // other pass frees the whole scene at once. No value is checked: touching a freed face
            // would show as a crash or in a memory checker.
            node.Destroy();
            scene->EndOfFrame();
        }
    }
}
