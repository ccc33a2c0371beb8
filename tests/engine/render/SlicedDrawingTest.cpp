// Sliced (nine-slice) shapes drawn for real by the software renderer, as headless runs
// and phones without a GPU path draw them, against the same shape drawn in one piece
// from a texture that holds it whole at its final size: scaled, at fractional positions,
// turned, with text over it and inside a faded layer, the boxes must meet as the whole
// does. And a turned picture must show its texels where turning puts them.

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
class ForwardingFactory final : public TextureFactory {
public:
    explicit ForwardingFactory(TextureFactory& next)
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

constexpr int Width = 420;
constexpr int Height = 320;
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
        keeping = std::make_unique<ForwardingFactory>(*renderer);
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
    std::unique_ptr<ForwardingFactory> keeping;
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

// Whether window pixel (x, y) lies where the panel placed by `placing` has the curves
// of its corners (radius `radius`), worked out in the panel's own frame.
bool InACorner(int x, int y, float radius, const SlicedDrawingTest::Placing& placing)
{
    // Canvas units run up the window and turn anticlockwise.
    const float right = x + 0.5f - Width / 2.0f - placing.offset.x;
    const float up = Height / 2.0f - (y + 0.5f) + placing.offset.y;
    const float turn = placing.degrees * std::numbers::pi_v<float> / 180;
    const float across = std::abs(std::cos(turn) * right + std::sin(turn) * up);
    const float along = std::abs(-std::sin(turn) * right + std::cos(turn) * up);
    const float curve = radius * placing.scale + 2;
    return across > PanelWidth * placing.scale / 2 - curve
        && along > PanelHeight * placing.scale / 2 - curve;
}

// The sliced drawing `pieces` against the whole one: the same pixels, but where the
// corners' curves are resampled on their own at another size than their texture's.
void ExpectTheSame(const RgbaImage& pieces, const RgbaImage& one, float radius,
    const SlicedDrawingTest::Placing& placing)
{
    int straightOff = 0, cornerOff = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            int& off = InACorner(x, y, radius, placing) ? cornerOff : straightOff;
            off = std::max(off, Distance(pieces, one, x, y));
        }
    }
    EXPECT_LE(straightOff, 2);
    EXPECT_LE(cornerOff, placing.scale == 1 ? 2 : 96);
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
                    ExpectTheSame(Drawn(sliced, true, placing), Drawn(whole, false, placing),
                        radius, placing);
                }
            }
        }
    }
}

// Turned, as a card that sways is, the boxes still meet as the whole shape's pixels do:
// SDL's software renderer would draw each box's triangles on their own, a pixel off here
// and there, texels taken one by one. Turned by a hair, the shape is drawn upright;
// grown past 256 x 256 pixels, it is filtered at its edges only.
TEST_F(SlicedDrawingTest, ATurnedSlicedShapeShowsThePixelsOfTheWholeShapeTurned)
{
    for (float radius : {27.0f, 30.0f}) {
        auto [sliced, whole] = Panels(radius);
        for (float degrees : {0.02f, 0.26f, 1.2f, -3.0f, 14.0f, 45.0f}) {
            for (float scale : {1.0f, 0.9f, 2.2f}) {
                for (float layerAlpha : {1.0f, 0.6f}) {
                    Placing placing{scale, {0.37f, -0.11f}, degrees, layerAlpha, true};
                    SCOPED_TRACE(::testing::Message()
                        << "radius " << radius << ", turned " << degrees << ", scale " << scale
                        << ", layer alpha " << layerAlpha);
                    ExpectTheSame(Drawn(sliced, true, placing), Drawn(whole, false, placing),
                        radius, placing);
                }
            }
        }
    }
}

// A picture of 4 x 4 texel squares turned: read back where turning puts each pixel, the
// frame shows the picture. SDL's turned triangles would show one texel row and column
// twice and drop the last, and bend the picture where their corners, each rounded on its
// own, make no parallelogram. It stands on whole pixels, as the renderer puts a turned
// picture, so that only the turn is measured.
TEST_F(SlicedDrawingTest, ATurnedPictureShowsItsTexelsWhereTurningPutsThem)
{
    constexpr int Side = 4;
    RgbaImage squares(120, 40);
    for (int y = 0; y < squares.height; ++y)
        for (int x = 0; x < squares.width; ++x) {
            const uint8_t level = (x / Side + y / Side) % 2 ? 230 : 30;
            uint8_t* pixel = squares.At(x, y);
            pixel[0] = pixel[1] = pixel[2] = level;
            pixel[3] = 255;
        }
    auto texture = renderer->CreateTexture(squares, "squares");
    ASSERT_TRUE(texture) << texture.ErrorMessage();
    const Vector2 at{100, 70};
    for (float degrees : {0.26f, 1.2f, -7.0f, 30.0f}) {
        SCOPED_TRACE(::testing::Message() << "turned " << degrees);
        const float turn = degrees * std::numbers::pi_v<float> / 180;
        const Vector2 across{std::cos(turn), std::sin(turn)}, down{-across.y, across.x};
        auto place = [&](float u, float v) { return at + across * u + down * v; };
        DrawList list;
        list.AddQuad(texture->get(), TextureFilter::Linear,
            {place(0, 0), place(120, 0), place(120, 40), place(0, 40)},
            {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}, Color::White());
        renderer->Clear(Backdrop);
        ASSERT_TRUE(renderer->Draw(list));
        auto frame = renderer->ReadPixels();
        ASSERT_TRUE(frame) << frame.ErrorMessage();
        // Each pixel inside the picture against the picture read where turning it back
        // puts that pixel's centre, filtered between texel centres.
        auto level = [&](float u, float v) {
            const float fu = std::clamp(u - 0.5f, 0.0f, float(squares.width - 1));
            const float fv = std::clamp(v - 0.5f, 0.0f, float(squares.height - 1));
            const int x = std::min(int(fu), squares.width - 2);
            const int y = std::min(int(fv), squares.height - 2);
            const float tx = fu - float(x), ty = fv - float(y);
            auto texel = [&](int px, int py) { return float(squares.At(px, py)[0]); };
            return (texel(x, y) * (1 - tx) + texel(x + 1, y) * tx) * (1 - ty)
                + (texel(x, y + 1) * (1 - tx) + texel(x + 1, y + 1) * tx) * ty;
        };
        int worst = 0;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const Vector2 from = Vector2{x + 0.5f, y + 0.5f} - at;
                const float u = from.x * across.x + from.y * across.y;
                const float v = from.x * down.x + from.y * down.y;
                if (u < 1.5f || v < 1.5f || u > squares.width - 1.5f || v > squares.height - 1.5f)
                    continue;
                worst = std::max(worst, int(std::abs(frame->At(x, y)[0] - level(u, v))));
            }
        EXPECT_LE(worst, 8);
    }
}

// A white picture too large to be filtered as a whole, turned over black: nothing of
// the black shows inside it, and all four of its edges are smoothed, not stairs.
TEST_F(SlicedDrawingTest, ALargeTurnedPictureIsWholeInsideAndSmoothAtEveryEdge)
{
    constexpr int Side = 300;
    RgbaImage white(Side, Side, std::vector<uint8_t>(size_t(Side) * Side * 4, 255));
    auto texture = renderer->CreateTexture(white, "white");
    ASSERT_TRUE(texture) << texture.ErrorMessage();
    const float turn = 1.2f * std::numbers::pi_v<float> / 180;
    const Vector2 across{std::cos(turn), std::sin(turn)}, down{-across.y, across.x};
    const Vector2 at{60, 10};
    auto place = [&](float u, float v) { return at + across * u + down * v; };
    DrawList list;
    list.AddQuad(texture->get(), TextureFilter::Linear,
        {place(0, 0), place(Side, 0), place(Side, Side), place(0, Side)},
        {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}, Color::White());
    renderer->Clear(Color::Black());
    ASSERT_TRUE(renderer->Draw(list));
    auto frame = renderer->ReadPixels();
    ASSERT_TRUE(frame) << frame.ErrorMessage();
    int holes = 0;
    int soft[4] = {}; // left, top, right, bottom
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const Vector2 from = Vector2{x + 0.5f, y + 0.5f} - at;
            const float u = from.x * across.x + from.y * across.y;
            const float v = from.x * down.x + from.y * down.y;
            const int level = frame->At(x, y)[0];
            if (u > 1.5f && v > 1.5f && u < Side - 1.5f && v < Side - 1.5f)
                holes += level < 250;
            const bool partial = level > 20 && level < 235;
            const bool along = v > 2 && v<Side - 2, upDown = u> 2 && u < Side - 2;
            soft[0] += partial && along && std::abs(u) < 1.5f;
            soft[1] += partial && upDown && std::abs(v) < 1.5f;
            soft[2] += partial && along && std::abs(u - Side) < 1.5f;
            soft[3] += partial && upDown && std::abs(v - Side) < 1.5f;
        }
    }
    EXPECT_EQ(holes, 0);
    for (int side = 0; side < 4; ++side)
        EXPECT_GE(soft[side], Side / 4) << "side " << side;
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
