#include "engine/render/Renderer.h"

#include "engine/render/LayerTargetPool.h"
#include "engine/render/PngFile.h"

#include "engine/io/TempFolder.h"
#include "support/Quads.h"
#include "support/TestFifo.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace vistrel {
namespace {

using Rgba = std::array<uint8_t, 4>;

using testing::Box;
using testing::WholeTexture;

int Distance(Rgba a, Rgba b)
{
    int most = 0;
    for (int i = 0; i < 4; ++i)
        most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    return most;
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto created = Renderer::CreateOffscreen(64, 48);
        ASSERT_TRUE(created) << created.ErrorMessage();
        renderer = std::move(*created);
    }
    RgbaImage Frame()
    {
        auto frame = renderer->ReadPixels();
        EXPECT_TRUE(frame) << frame.ErrorMessage();
        return frame ? *frame : RgbaImage{};
    }

    std::unique_ptr<Renderer> renderer;
    DrawList list;
};

TEST_F(RendererTest, DrawsUntexturedQuadsWhereTheListPutsThem)
{
    renderer->Clear(Color::Black());
    list.AddQuad(
        nullptr, TextureFilter::Linear, Box(0, 0, 20, 10), WholeTexture, Color::FromHex(0xFF0000));
    list.AddQuad(nullptr, TextureFilter::Linear, Box(30, 20, 10, 10), WholeTexture,
        Color::FromHex(0x00FF00, 0.5f));
    ASSERT_TRUE(renderer->Draw(list));
    RgbaImage frame = Frame();

    EXPECT_EQ(frame.Pixel(5, 5), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(frame.Pixel(25, 5), (Rgba{0, 0, 0, 255}));
    // Half-transparent green over black blends with straight alpha.
    EXPECT_LE(Distance(frame.Pixel(35, 25), Rgba{0, 128, 0, 255}), 2);
    EXPECT_EQ(frame.Pixel(45, 25), (Rgba{0, 0, 0, 255}));
}

// Unfaded upright fills go to the software renderer as plain rectangles: each where its
// quad is, in the list's order among the triangles around them, an empty one nowhere.
TEST_F(RendererTest, OpaqueFillsKeepTheirPlaceAndOrderAndEmptyOnesDrawNothing)
{
    renderer->Clear(Color::Black());
    const Color red = Color::FromHex(0xFF0000), blue = Color::FromHex(0x0000FF);
    list.AddQuad(nullptr, TextureFilter::Linear, Box(2, 2, 20, 20), WholeTexture, red);
    std::vector<DrawVertex> corner{{{8, 8}, Color::FromHex(0x00FF00), {}},
        {{30, 8}, Color::FromHex(0x00FF00), {}}, {{8, 30}, Color::FromHex(0x00FF00), {}}};
    list.AddTriangles(nullptr, TextureFilter::Linear, corner, {0, 1, 2});
    list.AddQuad(nullptr, TextureFilter::Linear, Box(16, 16, 20, 20), WholeTexture, blue);
    list.AddQuad(nullptr, TextureFilter::Linear, Box(44, 2, 0, 30), WholeTexture, Color::White());
    list.AddQuad(nullptr, TextureFilter::Linear, Box(44, 40, 12, 0), WholeTexture, Color::White());
    ASSERT_EQ(list.Commands().size(), 1u) << "one command, rectangles and a triangle mixed";
    ASSERT_TRUE(renderer->Draw(list));
    RgbaImage frame = Frame();
    EXPECT_EQ(frame.Pixel(4, 4), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(frame.Pixel(10, 10), (Rgba{0, 255, 0, 255})) << "the triangle over the red";
    EXPECT_EQ(frame.Pixel(18, 18), (Rgba{0, 0, 255, 255})) << "the blue over both";
    EXPECT_EQ(frame.Pixel(35, 35), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(frame.Pixel(36, 36), (Rgba{0, 0, 0, 255}));
    for (int y = 0; y < 48; ++y)
        EXPECT_EQ(frame.Pixel(44, y), (Rgba{0, 0, 0, 255})) << "empty fill, row " << y;
}

// Nine-slice rows and tiles of a grid meet between pixels once the canvas is scaled.
TEST_F(RendererTest, NeighboursMeetingBetweenPixelsLeaveNoGap)
{
    renderer->Clear(Color::Black());
    for (float top : {2.5f, 9.75f, 17.25f, 24.5f})
        list.AddQuad(nullptr, TextureFilter::Linear, Box(3.5f, top, 40.25f, 7.25f), WholeTexture,
            Color::White());
    ASSERT_TRUE(renderer->Draw(list));
    RgbaImage frame = Frame();
    for (int y = 3; y < 31; ++y)
        EXPECT_EQ(frame.Pixel(20, y), (Rgba{255, 255, 255, 255})) << "row " << y;
    EXPECT_EQ(frame.Pixel(20, 1), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(frame.Pixel(20, 33), (Rgba{0, 0, 0, 255}));
}

TEST_F(RendererTest, DrawsTrianglesThatAreNotRectangles)
{
    // A rotated quad takes SDL's general triangle path rather than its rectangle one.
    renderer->Clear(Color::Black());
    std::vector<DrawVertex> vertices{{{32, 4}, Color::White(), {}}, {{60, 24}, Color::White(), {}},
        {{32, 44}, Color::White(), {}}, {{4, 24}, Color::White(), {}}};
    list.AddTriangles(nullptr, TextureFilter::Linear, vertices, {0, 1, 2, 0, 2, 3});
    ASSERT_TRUE(renderer->Draw(list));
    RgbaImage frame = Frame();
    EXPECT_EQ(frame.Pixel(32, 24), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(frame.Pixel(50, 20), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(frame.Pixel(6, 6), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(frame.Pixel(58, 42), (Rgba{0, 0, 0, 255}));
}

TEST_F(RendererTest, ClipRectangleLimitsWhatIsDrawn)
{
    renderer->Clear(Color::Black());
    list.PushClip({10, 10, 20, 20});
    list.AddQuad(nullptr, TextureFilter::Linear, Box(0, 0, 64, 48), WholeTexture, Color::White());
    list.PushClip({100, 100, 10, 10}); // outside the first: nothing shows
    list.AddQuad(
        nullptr, TextureFilter::Linear, Box(0, 0, 64, 48), WholeTexture, Color::FromHex(0xFF0000));
    list.PopClip();
    list.PopClip();
    list.AddQuad(
        nullptr, TextureFilter::Linear, Box(50, 40, 4, 4), WholeTexture, Color::FromHex(0x0000FF));
    ASSERT_TRUE(renderer->Draw(list));
    RgbaImage frame = Frame();

    EXPECT_EQ(frame.Pixel(10, 10), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(frame.Pixel(29, 29), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(frame.Pixel(9, 10), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(frame.Pixel(30, 20), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(frame.Pixel(20, 31), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(frame.Pixel(51, 41), (Rgba{0, 0, 255, 255}));
}

TEST_F(RendererTest, TexturedQuadIsTintedByItsColour)
{
    RgbaImage pixels(2, 1);
    pixels.rgba = {255, 255, 255, 255, 255, 255, 255, 0};
    auto texture = renderer->CreateTexture(pixels, "white-and-clear");
    ASSERT_TRUE(texture) << texture.ErrorMessage();
    renderer->Clear(Color::Black());
    list.AddQuad(texture->get(), TextureFilter::Point, Box(0, 0, 40, 20), WholeTexture,
        Color::FromHex(0xFF8000));
    ASSERT_TRUE(renderer->Draw(list));
    RgbaImage frame = Frame();

    EXPECT_LE(Distance(frame.Pixel(5, 10), Rgba{255, 128, 0, 255}), 1);
    EXPECT_EQ(frame.Pixel(35, 10), (Rgba{0, 0, 0, 255}));
}

// A turned textured quad lands where it is turned to either way; only the exact way
// pays for an offscreen pass, which a rough one (a particle in flight) skips.
TEST_F(RendererTest, TurnedTexturedQuadsDrawTurnedAndOnlyExactOnesGoOffscreen)
{
    RgbaImage white(4, 4);
    std::fill(white.rgba.begin(), white.rgba.end(), uint8_t(255));
    // A 20 x 20 square turned by 45 degrees about (32, 24): a diamond reaching 14 pixels
    // either side of its centre.
    const float h = 14.142f;
    const std::array<Vector2, 4> diamond{
        Vector2{32 - h, 24}, Vector2{32, 24 - h}, Vector2{32 + h, 24}, Vector2{32, 24 + h}};
    for (TurnQuality turns : {TurnQuality::Exact, TurnQuality::Rough}) {
        SCOPED_TRACE(turns == TurnQuality::Exact ? "exact" : "rough");
        // Each on a renderer of its own, so no offscreen target is left from the other.
        auto created = Renderer::CreateOffscreen(64, 48);
        ASSERT_TRUE(created) << created.ErrorMessage();
        renderer = std::move(*created);
        auto texture = renderer->CreateTexture(white, "white");
        ASSERT_TRUE(texture) << texture.ErrorMessage();
        list.Clear();
        renderer->Clear(Color::Black());
        list.AddQuad(texture->get(), TextureFilter::Linear, diamond, WholeTexture,
            Color::FromHex(0xFF8000), turns);
        ASSERT_TRUE(renderer->Draw(list));
        RgbaImage frame = Frame();
        EXPECT_LE(Distance(frame.Pixel(32, 24), Rgba{255, 128, 0, 255}), 1);
        EXPECT_LE(Distance(frame.Pixel(40, 24), Rgba{255, 128, 0, 255}), 1);
        // Outside the diamond, though inside the square it would be upright.
        EXPECT_EQ(frame.Pixel(23, 16), (Rgba{0, 0, 0, 255}));
        EXPECT_EQ(renderer->LayerTargetCount(), turns == TurnQuality::Exact ? 1 : 0);
    }
}

TEST_F(RendererTest, LinearFilteringBlendsNeighboursAndPointFilteringDoesNot)
{
    // A black and a white texel stretched across 40 pixels.
    RgbaImage pixels(2, 1);
    pixels.rgba = {0, 0, 0, 255, 255, 255, 255, 255};
    auto texture = renderer->CreateTexture(pixels);
    ASSERT_TRUE(texture);

    auto middleGreys = [&](TextureFilter filter) {
        renderer->Clear(Color::FromHex(0xFF0000));
        list.Clear();
        list.AddQuad(texture->get(), filter, Box(0, 0, 40, 8), WholeTexture, Color::White());
        EXPECT_TRUE(renderer->Draw(list));
        RgbaImage frame = Frame();
        int greys = 0;
        for (int x = 0; x < 40; ++x) {
            Rgba p = frame.Pixel(x, 4);
            EXPECT_EQ(p[0], p[1]) << "x " << x; // black to white, never the red behind
            if (p[0] > 20 && p[0] < 235)
                ++greys;
        }
        return greys;
    };
    EXPECT_EQ(middleGreys(TextureFilter::Point), 0);
    EXPECT_GE(middleGreys(TextureFilter::Linear), 10);
}

TEST_F(RendererTest, TexturesGoWithTheirLastHolder)
{
    RgbaImage pixels(4, 4);
    {
        auto first = renderer->CreateTexture(pixels);
        auto second = renderer->CreateTexture(pixels);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(renderer->LiveTextureCount(), 2);
        TexturePtr shared = *first;
        first = Error{"dropped"};
        EXPECT_EQ(renderer->LiveTextureCount(), 2);
    }
    EXPECT_EQ(renderer->LiveTextureCount(), 0);

    // A texture kept past its renderer loses its handle instead of dangling.
    auto kept = renderer->CreateTexture(pixels);
    ASSERT_TRUE(kept);
    renderer.reset();
    EXPECT_EQ((*kept)->Native(), nullptr);
    EXPECT_EQ((*kept)->Width(), 4);
}

TEST_F(RendererTest, TexturesFromElsewhereAreSkippedAndReported)
{
    Texture stranger(4, 4);
    renderer->Clear(Color::Black());
    list.AddQuad(&stranger, TextureFilter::Linear, Box(0, 0, 10, 10), WholeTexture, Color::White());
    list.AddQuad(nullptr, TextureFilter::Point, Box(20, 0, 10, 10), WholeTexture, Color::White());
    EXPECT_FALSE(renderer->Draw(list));
    RgbaImage frame = Frame();
    EXPECT_EQ(frame.Pixel(5, 5), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(frame.Pixel(25, 5), (Rgba{255, 255, 255, 255}));
}

TEST_F(RendererTest, UpdateTextureReplacesPixelsOfTheSameSize)
{
    RgbaImage red(1, 1);
    red.rgba = {255, 0, 0, 255};
    auto texture = renderer->CreateTexture(red);
    ASSERT_TRUE(texture);
    RgbaImage blue(1, 1);
    blue.rgba = {0, 0, 255, 255};
    uint64_t redVersion = (*texture)->ContentVersion();
    ASSERT_TRUE(renderer->UpdateTexture(**texture, blue));
    // Whoever remembers what a texture showed can tell it holds other pixels now.
    EXPECT_NE((*texture)->ContentVersion(), redVersion);
    EXPECT_FALSE(renderer->UpdateTexture(**texture, RgbaImage(2, 2)));

    list.AddQuad(
        texture->get(), TextureFilter::Point, Box(0, 0, 4, 4), WholeTexture, Color::White());
    ASSERT_TRUE(renderer->Draw(list));
    EXPECT_EQ(Frame().Pixel(1, 1), (Rgba{0, 0, 255, 255}));
}

// `top` at `alpha` over `under`, per channel.
Rgba Blend(Rgba top, Rgba under, float alpha)
{
    Rgba out{};
    for (int i = 0; i < 3; ++i)
        out[size_t(i)] = static_cast<uint8_t>(
            std::lround(top[size_t(i)] * alpha + under[size_t(i)] * (1 - alpha)));
    out[3] = 255;
    return out;
}

// Pictures with no transparent pixel are drawn without blending; fading one, or giving
// it pixels that are not opaque, must still blend.
TEST_F(RendererTest, AnOpaquePictureBlendsWhenFadedAndOnceItsPixelsAreNot)
{
    RgbaImage red(1, 1);
    red.rgba = {255, 0, 0, 255};
    auto texture = renderer->CreateTexture(red);
    ASSERT_TRUE(texture);
    const Rgba black{0, 0, 0, 255};
    auto drawnOverBlack = [&](float alpha) {
        renderer->Clear(Color{0, 0, 0, 1});
        list.Clear();
        list.AddQuad(texture->get(), TextureFilter::Point, Box(0, 0, 4, 4), WholeTexture,
            Color{1, 1, 1, alpha});
        EXPECT_TRUE(renderer->Draw(list));
        return Frame().Pixel(1, 1);
    };
    EXPECT_EQ(drawnOverBlack(1), (Rgba{255, 0, 0, 255}));
    EXPECT_LE(Distance(drawnOverBlack(0.5f), Blend({255, 0, 0, 255}, black, 0.5f)), 2);
    EXPECT_EQ(drawnOverBlack(1), (Rgba{255, 0, 0, 255})) << "unfaded again";

    RgbaImage halfGreen(1, 1);
    halfGreen.rgba = {0, 255, 0, 128};
    ASSERT_TRUE(renderer->UpdateTexture(**texture, halfGreen));
    EXPECT_LE(Distance(drawnOverBlack(1), Blend({0, 255, 0, 255}, black, 128 / 255.0f)), 2);
}

// Layers inside layers, and layers reaching past the frame's edges, each land where
// their contents would have been drawn straight.
TEST_F(RendererTest, LayersComposeWhereTheirContentsWouldBe)
{
    const Rgba black{0, 0, 0, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255};
    renderer->Clear(Color::Black());
    // Outer layer: a red square at (-10, -6) past the top-left corner, and an inner
    // layer of two overlapping green squares half over it.
    list.PushLayer();
    list.AddQuad(nullptr, TextureFilter::Linear, Box(-10, -6, 30, 30), WholeTexture,
        Color::FromHex(0xFF0000));
    list.PushLayer();
    list.AddQuad(nullptr, TextureFilter::Linear, Box(10, 10, 20, 20), WholeTexture,
        Color::FromHex(0x00FF00));
    list.AddQuad(nullptr, TextureFilter::Linear, Box(15, 15, 30, 10), WholeTexture,
        Color::FromHex(0x00FF00));
    list.PopLayer(0.5f);
    list.PopLayer(0.5f);
    // Past the bottom-right corner, straight on the frame's own layer.
    list.PushLayer();
    list.AddQuad(nullptr, TextureFilter::Linear, Box(50, 40, 30, 30), WholeTexture,
        Color::FromHex(0xFF0000));
    list.PopLayer(0.5f);
    ASSERT_TRUE(renderer->Draw(list));
    RgbaImage frame = Frame();

    Rgba greenOverRed = Blend(green, red, 0.5f);
    EXPECT_LE(Distance(frame.Pixel(2, 2), Blend(red, black, 0.5f)), 2);
    // The inner squares overlap without showing it.
    EXPECT_LE(Distance(frame.Pixel(12, 12), Blend(greenOverRed, black, 0.5f)), 2);
    EXPECT_EQ(frame.Pixel(17, 17), frame.Pixel(12, 12));
    // Where a layer holds only a partly transparent pixel, the standard blend into its
    // transparent texture weighs that pixel's colour by its alpha, and the layer's own
    // blend then does so again: darker than drawn straight. Over opaque contents (as
    // inside the outer layer's red) it is exact.
    EXPECT_LE(Distance(frame.Pixel(27, 17), Blend(Blend(green, black, 0.5f), black, 0.25f)), 2);
    EXPECT_EQ(frame.Pixel(40, 20), frame.Pixel(27, 17));
    EXPECT_EQ(frame.Pixel(46, 20), black);
    EXPECT_LE(Distance(frame.Pixel(60, 45), Blend(red, black, 0.5f)), 2);
    EXPECT_EQ(frame.Pixel(48, 45), black);
}

// A layer whose contents did not change since an earlier frame (a fade: only its alpha
// changes) is put on the frame from its kept texture, and the frame is the one a fresh
// draw gives; a change to anything inside it, pixels included, draws it anew.
TEST_F(RendererTest, ALayerWhoseContentsStayIsNotDrawnAgainAndLooksTheSame)
{
    RgbaImage picture(2, 2);
    picture.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
    auto texture = renderer->CreateTexture(picture);
    ASSERT_TRUE(texture);
    // Two layers of one size, so either could take the other's texture.
    auto draw = [&](float alpha, Color over) {
        list.Clear();
        list.PushLayer();
        list.AddQuad(
            texture->get(), TextureFilter::Linear, Box(2, 2, 24, 20), WholeTexture, Color::White());
        list.AddQuad(nullptr, TextureFilter::Linear, Box(10, 8, 16, 14), WholeTexture, over);
        list.PopLayer(alpha);
        list.PushLayer();
        list.AddQuad(nullptr, TextureFilter::Linear, Box(34, 2, 24, 20), WholeTexture,
            Color::FromHex(0x3366CC));
        list.PopLayer(alpha * 0.5f);
        renderer->Clear(Color{0.2f, 0.2f, 0.2f, 1});
        const uint64_t before = renderer->LayersDrawn();
        EXPECT_TRUE(renderer->Draw(list));
        return std::pair{Frame().rgba, renderer->LayersDrawn() - before};
    };
    auto fresh = [&](float alpha, Color over) {
        renderer->ForgetLayerContents();
        auto [pixels, drawn] = draw(alpha, over);
        EXPECT_EQ(drawn, 2u);
        return pixels;
    };
    const Color half = Color::FromHex(0x00FF00, 0.5f);
    EXPECT_EQ(draw(0.5f, half).second, 2u);
    for (float alpha : {0.8f, 0.3f, 1.0f}) {
        auto [pixels, drawn] = draw(alpha, half);
        EXPECT_EQ(drawn, 0u) << alpha;
        EXPECT_TRUE(pixels == fresh(alpha, half)) << alpha;
    }
    // A colour inside the first layer: only that one is drawn again.
    EXPECT_EQ(draw(0.7f, Color::FromHex(0xFFFFFF, 0.5f)).second, 1u);
    auto [changed, drawn] = draw(0.7f, Color::FromHex(0xFFFFFF, 0.5f));
    EXPECT_EQ(drawn, 0u);
    EXPECT_TRUE(changed == fresh(0.7f, Color::FromHex(0xFFFFFF, 0.5f)));
    // New pixels in its texture.
    std::swap_ranges(picture.rgba.begin(), picture.rgba.begin() + 4, picture.rgba.begin() + 8);
    ASSERT_TRUE(renderer->UpdateTexture(**texture, picture));
    auto [updated, redrawn] = draw(0.7f, Color::FromHex(0xFFFFFF, 0.5f));
    EXPECT_EQ(redrawn, 1u);
    EXPECT_TRUE(updated != changed);
    EXPECT_TRUE(updated == fresh(0.7f, Color::FromHex(0xFFFFFF, 0.5f)));
}

// A fade of many frames makes its layer textures once; unused, they go after a while.
TEST_F(RendererTest, LayerTexturesAreKeptWhileUsedAndGoAfterAWhileUnused)
{
    auto layers = [&](int count) {
        list.Clear();
        for (int i = 0; i < count; ++i) {
            list.PushLayer();
            list.AddQuad(nullptr, TextureFilter::Linear, Box(4.0f + 20 * float(i), 4, 16, 8),
                WholeTexture, Color::White());
            list.PopLayer(0.5f);
        }
        list.AddQuad(
            nullptr, TextureFilter::Linear, Box(0, 40, 4, 4), WholeTexture, Color::White());
        renderer->Clear(Color::Black());
        EXPECT_TRUE(renderer->Draw(list));
    };
    for (int frame = 0; frame < 10; ++frame)
        layers(2);
    EXPECT_EQ(renderer->LayerTargetCount(), 2);
    for (uint64_t frame = 1; frame < LayerTargetPool::KeptFrames; ++frame)
        layers(1);
    EXPECT_EQ(renderer->LayerTargetCount(), 2);
    layers(1);
    EXPECT_EQ(renderer->LayerTargetCount(), 1);
    for (uint64_t frame = 0; frame < LayerTargetPool::KeptFrames; ++frame)
        layers(0);
    EXPECT_EQ(renderer->LayerTargetCount(), 0);
    // Frames drawn after the layers show what those frames hold, on the frame itself.
    EXPECT_EQ(Frame().Pixel(2, 42), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(Frame().Pixel(8, 8), (Rgba{0, 0, 0, 255}));
}

// The program's own set-up: the dummy video driver and a software renderer on a window.
TEST(RendererWindowTest, ScreenshotIsAPngOfTheWindowsSize)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 90, 160, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* native = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(native, nullptr) << SDL_GetError();
    std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "vistrel-shot.png";
    {
        Renderer renderer(native);
        EXPECT_EQ(renderer.OutputSize(), (PixelSize{90, 160}));
        renderer.Clear(Color::FromHex(0x336699));
        DrawList list;
        list.AddQuad(
            nullptr, TextureFilter::Linear, Box(0, 100, 90, 60), WholeTexture, Color::White());
        ASSERT_TRUE(renderer.Draw(list));
        auto saved = renderer.SaveScreenshot(path.string());
        ASSERT_TRUE(saved) << saved.ErrorMessage();
        renderer.Present();
    }
    SDL_DestroyRenderer(native);
    SDL_DestroyWindow(window);
    SDL_Quit();

    auto decoded = ReadPngFile(path.string());
    ASSERT_TRUE(decoded) << decoded.ErrorMessage();
    EXPECT_EQ(decoded->width, 90);
    EXPECT_EQ(decoded->height, 160);
    EXPECT_EQ(decoded->Pixel(10, 10), (Rgba{0x33, 0x66, 0x99, 255}));
    EXPECT_EQ(decoded->Pixel(10, 150), (Rgba{255, 255, 255, 255}));
    std::filesystem::remove(path);
}

TEST(PngFileTest, UnreadableFilesAreErrors)
{
    std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "vistrel-bad.png";
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fputs("not a png at all", file);
        std::fclose(file);
    }
    EXPECT_FALSE(ReadPngFile(path.string()));
    EXPECT_FALSE(ReadPngFile(path.string() + ".missing"));
    EXPECT_FALSE(WritePngFile("/nonexistent-dir/x.png", RgbaImage(2, 2)));
    std::filesystem::remove(path);

    // Neither way waits on a FIFO: a read for a writer, a write for a reader.
    TempFolder folder;
    vistrel::testing::TestFifo fifo(folder.Path() / "piped.png");
    Result<RgbaImage> read = ReadPngFile(fifo.Path().string());
    ASSERT_FALSE(read);
    EXPECT_NE(read.ErrorMessage().find("is not a regular file (a FIFO)"), std::string::npos)
        << read.ErrorMessage();
    Result<void> written = WritePngFile(fifo.Path().string(), RgbaImage(2, 2));
    ASSERT_FALSE(written);
    EXPECT_NE(written.ErrorMessage().find("is a FIFO that nothing reads"), std::string::npos)
        << written.ErrorMessage();
    EXPECT_FALSE(fifo.HadToRelease()) << "a picture's read or write waited on the FIFO";
}

} // namespace
} // namespace vistrel
