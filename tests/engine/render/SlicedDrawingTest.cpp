// Sliced (nine-slice) shapes drawn for real by the software renderer, as headless runs
// and phones without a GPU path draw them, against the same shape drawn in one piece
// from a texture that holds it whole at its final size: scaled, at fractional positions,
// with text over it and inside a faded layer, the boxes must meet as the whole does.

#include "engine/render/Renderer.h"
#include "engine/render/Shapes.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "engine/scene/TextServices.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vistrel {
namespace {

using vistrel::testing::FrameStepper;

// Hands textures on to the renderer and keeps the last one's pixels.
class KeepingFactory final : public TextureFactory {
public:
    explicit KeepingFactory(TextureFactory& next)
        : _next(next)
    {
    }
    Result<TexturePtr> CreateTexture(const RgbaImage& image, std::string name) override
    {
        last = image;
        return _next.CreateTexture(image, std::move(name));
    }
    RgbaImage last;

private:
    TextureFactory& _next;
};

// A nine-slice image spread to `width` x `height` pixels: corners copied, borders and
// middle repeated. Drawn as one quad, it is what the sliced drawing should look like.
RgbaImage Spread(const RgbaImage& slices, int border, int width, int height)
{
    RgbaImage whole(width, height);
    auto from = [&](int at, int size, int sliced) {
        if (at < border)
            return at;
        if (at >= size - border)
            return sliced - (size - at);
        return border + 1;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* pixel
                = slices.At(from(x, width, slices.width), from(y, height, slices.height));
            std::copy(pixel, pixel + 4, whole.At(x, y));
        }
    }
    return whole;
}

constexpr int Width = 240;
constexpr int Height = 180;
constexpr int PanelWidth = 160;
constexpr int PanelHeight = 110;
const Color Backdrop = Color::FromHex(0x1E1A24);

// One canvas unit a window pixel, the panel's centre at the window's middle.
struct SlicedDrawingTest : ::testing::Test {
    void SetUp() override
    {
        auto created = Renderer::CreateOffscreen(Width, Height);
        ASSERT_TRUE(created) << created.ErrorMessage();
        renderer = std::move(*created);
        keeping = std::make_unique<KeepingFactory>(*renderer);
        shapes = std::make_unique<Shapes>(*keeping, 1.0f);
        text = std::make_unique<TextServices>(fonts, *renderer);
    }

    // The sliced rounded rectangle of `radius` and the same shape whole.
    std::pair<Sprite, Sprite> Panels(float radius)
    {
        auto sliced = shapes->RoundedRectangle(radius);
        EXPECT_TRUE(sliced) << sliced.ErrorMessage();
        Sprite whole;
        auto texture = renderer->CreateTexture(
            Spread(keeping->last, int(sliced->border.left), PanelWidth, PanelHeight), "whole");
        EXPECT_TRUE(texture) << texture.ErrorMessage();
        whole.texture = *texture;
        return {*sliced, whole};
    }

    struct Placing {
        float scale = 1;
        Vector2 offset; // canvas units from the middle
        float degrees = 0;
        float layerAlpha = 1; // below 1: inside a faded layer
        bool label = false;
    };
    RgbaImage Drawn(const Sprite& sprite, bool sliced, const Placing& placing)
    {
        Scene scene(frames.scheduler);
        scene.SetScreenSize({float(Width), float(Height)});
        scene.SetTextServices(text.get());
        Node& canvas = scene.CreateRoot("canvas");
        canvas.AddComponent<Canvas>(Vector2{float(Width), float(Height)});
        Node& pop = canvas.CreateChild("pop");
        pop.Transform().SetAnchoredPosition(placing.offset);
        pop.Transform().SetLocalScale(placing.scale);
        pop.Transform().SetLocalRotation(placing.degrees);
        pop.Transform().SetSize({PanelWidth, PanelHeight});
        if (placing.layerAlpha < 1) {
            auto& group = pop.AddComponent<CanvasGroup>();
            group.SetAlpha(placing.layerAlpha);
            group.SetFlatten(true);
        }
        Node& panel = pop.CreateChild("panel");
        panel.Transform().SetSize({PanelWidth, PanelHeight});
        Image& image = panel.AddComponent<Image>(sprite, Color::FromHex(0xFFF4E0));
        image.SetType(sliced ? ImageType::Sliced : ImageType::Simple);
        if (placing.label) {
            Node& label = pop.CreateChild("label");
            label.Transform().SetSize({PanelWidth - 20, 50});
            TextStyle style;
            style.size = 22;
            style.bold = true;
            style.horizontal = HorizontalAlignment::Center;
            label.AddComponent<Text>("Stuck? Try a hint", style);
        }
        scene.Update();
        DrawList list;
        scene.BuildDrawList(list);
        renderer->Clear(Backdrop);
        EXPECT_TRUE(renderer->Draw(list));
        auto pixels = renderer->ReadPixels();
        EXPECT_TRUE(pixels) << pixels.ErrorMessage();
        return pixels ? *pixels : RgbaImage{};
    }

    FrameStepper frames;
    FontLibrary fonts;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<KeepingFactory> keeping;
    std::unique_ptr<Shapes> shapes;
    std::unique_ptr<TextServices> text;
};

int Distance(const RgbaImage& a, const RgbaImage& b, int x, int y)
{
    int most = 0;
    for (int i = 0; i < 3; ++i)
        most = std::max(most, std::abs(int(a.At(x, y)[i]) - int(b.At(x, y)[i])));
    return most;
}

// Upright, the boxes land where the whole shape's pixels are: exactly at its own size,
// wherever it stands; scaled, the straight borders, the middle and the text over it
// still do, and only the curves of the corners, each resampled on its own, may differ a
// little. Radius 27 puts a border 27/58 of the way across its texture, which floating
// point cannot hold exactly; 30 of 64 it can.
TEST_F(SlicedDrawingTest, AnUprightSlicedShapeShowsThePixelsOfTheWholeShape)
{
    for (float radius : {27.0f, 30.0f}) {
        auto [sliced, whole] = Panels(radius);
        for (float scale : {1.0f, 0.9f, 0.5f, 1.05f}) {
            for (Vector2 offset : {Vector2{0, 0}, Vector2{0.25f, 0.5f}, Vector2{0.37f, -0.11f}}) {
                for (float layerAlpha : {1.0f, 0.6f}) {
                    Placing placing{scale, offset, 0, layerAlpha, true};
                    SCOPED_TRACE(::testing::Message()
                        << "radius " << radius << ", scale " << scale << ", at " << offset.x << ","
                        << offset.y << ", layer alpha " << layerAlpha);
                    RgbaImage pieces = Drawn(sliced, true, placing);
                    RgbaImage one = Drawn(whole, false, placing);
                    // Half the panel, and how far its corners' curves reach, in pixels.
                    const float halfWidth = PanelWidth * scale / 2;
                    const float halfHeight = PanelHeight * scale / 2;
                    const float curve = radius * scale + 2;
                    int straightOff = 0, cornerOff = 0;
                    for (int y = 0; y < Height; ++y) {
                        for (int x = 0; x < Width; ++x) {
                            const float across = std::abs(x + 0.5f - Width / 2.0f - offset.x);
                            const float down = std::abs(y + 0.5f - Height / 2.0f + offset.y);
                            const bool corner
                                = across > halfWidth - curve && down > halfHeight - curve;
                            int& off = corner ? cornerOff : straightOff;
                            off = std::max(off, Distance(pieces, one, x, y));
                        }
                    }
                    EXPECT_LE(straightOff, 2);
                    EXPECT_LE(cornerOff, scale == 1 ? 2 : 96);
                }
            }
        }
    }
}

// White art tinted yellow, shrunk and turned over white: wherever its soft edges are
// filtered, they fade from yellow to white, and never darken (red stays full) as
// invisible pixels of black would make them.
TEST_F(SlicedDrawingTest, ScaledAndTurnedArtFadesItsEdgesWithoutDarkening)
{
    auto circle = shapes->Circle(60);
    ASSERT_TRUE(circle) << circle.ErrorMessage();
    TextStyle style;
    style.size = 30;
    style.bold = true;
    auto block = TextLayout::Layout(fonts, "Great!", style, {200, 0}, 1);
    ASSERT_TRUE(block) << block.ErrorMessage();
    auto glyphs = TextLayout::Rasterize(fonts, *block, *renderer);
    ASSERT_TRUE(glyphs && !glyphs->empty());
    const Color yellow = Color::FromHex(0xFFCD45);
    for (float degrees : {0.0f, 14.0f}) {
        for (const Sprite* art : {&*circle, &glyphs->front().sprite}) {
            SCOPED_TRACE(::testing::Message()
                << (art == &*circle ? "circle" : "text") << " turned " << degrees);
            const float turn = degrees * std::numbers::pi_v<float> / 180;
            const Vector2 across{std::cos(turn), std::sin(turn)}, down{-across.y, across.x};
            const float wide = float(art->texture->Width()) * 0.83f;
            const float tall = float(art->texture->Height()) * 0.83f;
            const Vector2 at{60.4f, 50.7f};
            DrawList list;
            list.AddQuad(art->texture.get(), TextureFilter::Linear,
                {at, at + across * wide, at + across * wide + down * tall, at + down * tall},
                {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}, yellow);
            renderer->Clear(Color::White());
            ASSERT_TRUE(renderer->Draw(list));
            auto frame = renderer->ReadPixels();
            ASSERT_TRUE(frame) << frame.ErrorMessage();
            int darkest = 255;
            for (int y = 0; y < Height; ++y)
                for (int x = 0; x < Width; ++x)
                    darkest = std::min(darkest, int(frame->At(x, y)[0]));
            EXPECT_GE(darkest, 253);
        }
    }
}

} // namespace
} // namespace vistrel
