// A faded picture made of an opaque base with opaque patches over it, drawn for real by
// an offscreen renderer: flattened, it fades as one picture and a patch that repeats the
// base cannot be told from it; drawn element by element, every patch shows as a box.

#include "engine/scene/CanvasGroup.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Image.h"
#include "engine/scene/Mask.h"
#include "engine/scene/Scene.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace vistrel;
using vistrel::testing::FrameStepper;

namespace {

using Rgba = std::array<uint8_t, 4>;

const Color Background = Color::FromHex(0x204080);
const Color Base = Color::FromHex(0x64A050);
const Color Red = Color::FromHex(0xDC2828);

// `color` at `alpha` over the background, as the frame shows it.
Rgba Over(Color color, float alpha)
{
    auto channel = [&](float c, float b) {
        return static_cast<uint8_t>(std::lround((c * alpha + b * (1 - alpha)) * 255));
    };
    return {channel(color.r, Background.r), channel(color.g, Background.g),
        channel(color.b, Background.b), 255};
}

int Distance(Rgba a, Rgba b)
{
    int most = 0;
    for (int i = 0; i < 4; ++i)
        most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    return most;
}

// 64 x 48 pixels, one canvas unit a pixel, canvas (0, 0) at window (32, 24):
//   frame    (Mask)        window x 14..50, y 12..36: clips the picture, as a zoom does
//   picture  (CanvasGroup) window x 12..52, y  9..39: the opaque base
//   markers  (Mask)        window x 12..37: clips inside the picture
//   same     patch         window x 17..27, y 19..29: the base's own colour
//   other    patch         window x 35..45, y 19..29: red, cut at x 37 by the markers
struct CanvasGroupTest : ::testing::Test {
    FrameStepper frames;
    Scene scene{frames.scheduler};
    std::unique_ptr<Renderer> renderer;
    Node* frame = nullptr;
    Node* picture = nullptr;
    DrawList list;

    void SetUp() override
    {
        auto created = Renderer::CreateOffscreen(64, 48);
        ASSERT_TRUE(created) << created.ErrorMessage();
        renderer = std::move(*created);
        scene.SetScreenSize({64, 48});
        Node& canvas = scene.CreateRoot("canvas");
        canvas.AddComponent<Canvas>(Vector2{64, 48});
        frame = &Box(canvas, "frame", {0, 0}, {36, 24});
        frame->AddComponent<Mask>();
        picture = &Box(*frame, "picture", {0, 0}, {40, 30});
        picture->AddComponent<Image>(Sprite{}, Base);
        Node& markers = Box(*picture, "markers", {-7.5f, 0}, {25, 30});
        markers.AddComponent<Mask>();
        Box(markers, "same", {-2.5f, 0}, {10, 10}).AddComponent<Image>(Sprite{}, Base);
        Box(markers, "other", {15.5f, 0}, {10, 10}).AddComponent<Image>(Sprite{}, Red);
    }
    static Node& Box(Node& parent, const char* name, Vector2 position, Vector2 size)
    {
        Node& node = parent.CreateChild(name);
        node.Transform().SetAnchoredPosition(position);
        node.Transform().SetSize(size);
        return node;
    }
    RgbaImage Drawn()
    {
        list.Clear();
        scene.BuildDrawList(list);
        renderer->Clear(Background);
        EXPECT_TRUE(renderer->Draw(list));
        auto pixels = renderer->ReadPixels();
        EXPECT_TRUE(pixels) << pixels.ErrorMessage();
        return pixels ? *pixels : RgbaImage{};
    }
    std::vector<const DrawCommand*> Layers() const
    {
        std::vector<const DrawCommand*> begins;
        for (const DrawCommand& command : list.Commands())
            if (command.step == DrawStep::BeginLayer)
                begins.push_back(&command);
        return begins;
    }
};

TEST_F(CanvasGroupTest, AFlattenedGroupFadesAsOnePictureOnlyWhileItIsFaded)
{
    struct Case {
        const char* name;
        float own; // the picture's group
        float above; // a group on the frame
        bool flatten;
        float shown; // the alpha the picture reaches the frame with
        bool patchShowsAsABox;
    };
    const Case cases[] = {
        {"flattened, faded itself", 0.5f, 1, true, 0.5f, false},
        {"flattened, faded from above", 1, 0.5f, true, 0.5f, false},
        {"flattened, faded both ways", 0.5f, 0.5f, true, 0.25f, false},
        {"flattened, opaque", 1, 1, true, 1, false},
        {"element by element, faded", 0.5f, 1, false, 0.5f, true},
        {"element by element, opaque", 1, 1, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& group = picture->GetComponent<CanvasGroup>() ? *picture->GetComponent<CanvasGroup>()
                                                           : picture->AddComponent<CanvasGroup>();
        group.SetAlpha(c.own);
        group.SetFlatten(c.flatten);
        auto& above = frame->GetComponent<CanvasGroup>() ? *frame->GetComponent<CanvasGroup>()
                                                         : frame->AddComponent<CanvasGroup>();
        above.SetAlpha(c.above);
        RgbaImage pixels = Drawn();

        Rgba base = pixels.Pixel(15, 14);
        EXPECT_LE(Distance(base, Over(Base, c.shown)), 2);
        if (c.patchShowsAsABox) {
            EXPECT_GT(Distance(pixels.Pixel(22, 24), base), 10);
        } else {
            EXPECT_EQ(pixels.Pixel(22, 24), base);
        }
        // The other patch blends with what is behind the picture, not with the base.
        if (!c.patchShowsAsABox) {
            EXPECT_LE(Distance(pixels.Pixel(35, 24), Over(Red, c.shown)), 2);
        }
        // Clipped inside the picture, the base shows where the patch would be.
        EXPECT_EQ(pixels.Pixel(40, 24), base);
        // Clipped around the picture: the frame's edges hold.
        EXPECT_EQ(pixels.Pixel(13, 24), Over(Background, 1));
        EXPECT_EQ(pixels.Pixel(30, 11), Over(Background, 1));
        EXPECT_EQ(pixels.Pixel(15, 12), base);
        EXPECT_EQ(pixels.Pixel(49, 35), base);

        // A layer only while faded, and then no larger than the frame lets it show.
        std::vector<const DrawCommand*> layers = Layers();
        if (c.flatten && c.shown < 1) {
            ASSERT_EQ(layers.size(), 1u);
            EXPECT_EQ(layers[0]->layerBounds, (ClipRect{14, 12, 36, 24}));
            EXPECT_FLOAT_EQ(layers[0]->layerAlpha, c.shown);
        } else {
            EXPECT_TRUE(layers.empty());
        }
    }
}

TEST_F(CanvasGroupTest, AFullyTransparentFlattenedGroupDrawsNothing)
{
    auto& group = picture->AddComponent<CanvasGroup>();
    group.SetFlatten(true);
    group.SetAlpha(0);
    RgbaImage pixels = Drawn();
    EXPECT_TRUE(list.Commands().empty());
    EXPECT_EQ(pixels.Pixel(22, 24), Over(Background, 1));
}

} // namespace
