// A busy frame on the software renderer at the canvas's full 1080 x 1920: 500 textured
// quads over 20 textures and 30 text blocks, against clearing and presenting alone.
// Text is laid out once, as the Text widget keeps its layout; its cost is measured on
// its own.

#include "engine/render/FontLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shapes.h"
#include "engine/render/TextLayout.h"

#include <benchmark/benchmark.h>

#include <random>

namespace vistrel {
namespace {

constexpr int Width = 1080;
constexpr int Height = 1920;
constexpr int Quads = 500;
constexpr int TextureCount = 20;
constexpr int TextBlocks = 30;

constexpr std::array<Vector2, 4> WholeTexture{
    Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}};

std::array<Vector2, 4> Box(Vector2 at, Vector2 size)
{
    return {at, at + Vector2{size.x, 0}, at + size, at + Vector2{0, size.y}};
}

std::unique_ptr<Renderer> MakeRenderer()
{
    auto renderer = Renderer::CreateOffscreen(Width, Height);
    if (!renderer)
        std::abort();
    return std::move(renderer).Value();
}

// Opaque-ish pictures with soft alpha edges, like UI icons and photo tiles.
std::vector<TexturePtr> MakeTextures(Renderer& renderer)
{
    std::vector<TexturePtr> textures;
    for (int i = 0; i < TextureCount; ++i) {
        int side = 32 + 16 * (i % 8);
        RgbaImage image(side, side);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                uint8_t* p = image.At(x, y);
                p[0] = static_cast<uint8_t>(x * 255 / side);
                p[1] = static_cast<uint8_t>(y * 255 / side);
                p[2] = static_cast<uint8_t>(i * 12);
                int edge = std::min({x, y, side - 1 - x, side - 1 - y});
                p[3] = static_cast<uint8_t>(std::min(255, 64 + edge * 48));
            }
        }
        textures.push_back(renderer.CreateTexture(image).Value());
    }
    return textures;
}

void BM_ClearAndPresent(benchmark::State& state)
{
    auto renderer = MakeRenderer();
    for (auto _ : state) {
        renderer->Clear(Palette::Background);
        renderer->Present();
    }
}
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMillisecond);

void BM_BusyFrame(benchmark::State& state)
{
    auto renderer = MakeRenderer();
    std::vector<TexturePtr> textures = MakeTextures(*renderer);
    FontLibrary fonts;
    TextStyle style;
    style.size = TypeScale::Body;
    std::vector<std::vector<TextQuad>> texts;
    for (int i = 0; i < TextBlocks; ++i) {
        std::string text = "Level " + std::to_string(i + 1)
            + " <b>complete!</b> Find all the differences before the time runs out.";
        auto block = TextLayout::Layout(fonts, text, style, {500, 0}, 1);
        texts.push_back(TextLayout::Rasterize(fonts, block.Value(), *renderer).Value());
    }

    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(0, Width - 160);
    std::uniform_real_distribution<float> down(0, Height - 160);
    std::uniform_real_distribution<float> side(40, 160);
    struct Placed {
        Texture* texture;
        Vector2 at;
        Vector2 size;
    };
    std::vector<Placed> placed;
    for (int i = 0; i < Quads; ++i) {
        float s = side(random);
        // Runs of the same texture, as siblings in a grid or list would be.
        placed.push_back(
            {textures[(i / 5) % TextureCount].get(), {across(random), down(random)}, {s, s}});
    }

    DrawList list;
    for (auto _ : state) {
        list.Clear();
        for (const Placed& quad : placed)
            list.AddQuad(quad.texture, TextureFilter::Linear, Box(quad.at, quad.size), WholeTexture,
                Color::White());
        for (int i = 0; i < TextBlocks; ++i) {
            Vector2 origin{40.0f + 500 * static_cast<float>(i % 2), 60.0f * static_cast<float>(i)};
            for (const TextQuad& quad : texts[static_cast<size_t>(i)])
                list.AddQuad(quad.sprite.texture.get(), TextureFilter::Linear,
                    Box(origin + quad.position, quad.size), WholeTexture, quad.color);
        }
        renderer->Clear(Palette::Background);
        if (!renderer->Draw(list))
            state.SkipWithError("draw failed");
        renderer->Present();
    }
    state.counters["commands"] = static_cast<double>(list.Commands().size());
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond);

// What a Text widget pays when its text changes: layout and rasterization of one block.
void BM_TextLayoutAndRasterize(benchmark::State& state)
{
    auto renderer = MakeRenderer();
    FontLibrary fonts;
    TextStyle style;
    style.size = TypeScale::Body;
    std::string text = "Level 12 <b>complete!</b> Find all the differences before the time runs "
                       "out. <color=#FF9A3D>+50 coins</color>";
    for (auto _ : state) {
        auto block = TextLayout::Layout(fonts, text, style, {500, 0}, 1);
        auto quads = TextLayout::Rasterize(fonts, block.Value(), *renderer);
        benchmark::DoNotOptimize(quads);
    }
}
BENCHMARK(BM_TextLayoutAndRasterize)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vistrel
