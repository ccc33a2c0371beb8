// Drawing on the software renderer at the canvas's full 1080 x 1920, as headless runs
// and phones without a GPU path do:
//   BM_SceneFrame             a busy screen of ~500 nodes (nine-slice cards, shapes,
//                             confetti, 50 labels): the scene's draw list built and drawn.
//                             Counters: draw_ms, CPU milliseconds per frame for that
//                             draw (without clearing and presenting); build_ms, the part
//                             spent building the draw list from the scene.
//   BM_StaticFrame            that screen standing still, through the frame presenter as
//                             the program draws it: each iteration is one frame whose
//                             unchanged picture is kept (skip_ms: the scene's update, its
//                             draw list and the comparison) and one frame of the same
//                             scene drawn in full (redraw_ms: the same plus clear, draw
//                             and present), CPU milliseconds each; ratio = skip/redraw.
//   BM_Particles/N/S          N live confetti particles over the canvas, plain quads
//                             (S 0) or cut from a sprite (S 1), in one batch:
//                             update_ms, the emitter's update of a 1/60 s frame;
//                             build_ms, their quads added to the draw list; raster_ms,
//                             the software renderer drawing them (CPU milliseconds each).
//   BM_ClearAndPresent        the frame's fixed cost, for comparison.
//   BM_TextLayoutAndRasterize what a label pays when its text changes.
// Labels keep their layout and glyph image between frames, so steady frames only draw.

#include "engine/core/RandomSource.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/FramePresenter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shapes.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Image.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "engine/scene/TextServices.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <random>

namespace vistrel {
namespace {

constexpr int Width = 1080;
constexpr int Height = 1920;

std::unique_ptr<Renderer> MakeRenderer()
{
    auto renderer = Renderer::CreateOffscreen(Width, Height);
    if (!renderer)
        std::abort();
    return std::move(renderer).Value();
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

Sprite Must(Result<Sprite> sprite)
{
    if (!sprite)
        std::abort();
    return *sprite;
}

Node& Place(Node& parent, Vector2 centre, Vector2 size)
{
    Node& node = parent.CreateChild("node");
    node.Transform().SetAnchoredPosition(centre);
    node.Transform().SetSize(size);
    return node;
}

// A level-select screen: a title, a grid of 96 cards (panel, icon, ring, every other
// one labelled), and confetti over it. Returns the number of nodes.
int BuildScreen(Node& canvas, Shapes& shapes)
{
    int nodes = 1;
    Sprite panel = Must(shapes.RoundedRectangle(24));
    Sprite circle = Must(shapes.Circle(64));
    Sprite ring = Must(shapes.Ring(40, 6));
    Sprite glow = Must(shapes.Glow(48));

    Image& background
        = Place(canvas, {0, 0}, {Width, Height}).AddComponent<Image>(panel, Palette::PanelShade);
    background.SetType(ImageType::Sliced);
    ++nodes;

    TextStyle titleStyle;
    titleStyle.size = TypeScale::Title;
    titleStyle.bold = true;
    titleStyle.horizontal = HorizontalAlignment::Center;
    Place(canvas, {0, 860}, {1000, 100}).AddComponent<Text>("Choose a level", titleStyle);
    TextStyle subtitleStyle;
    subtitleStyle.horizontal = HorizontalAlignment::Center;
    Place(canvas, {0, 780}, {1000, 60})
        .AddComponent<Text>(
            "<color=#FF9A3D>3</color> levels left today <b>+50 coins</b>", subtitleStyle);
    nodes += 2;

    const Color colours[] = {Palette::Primary, Palette::Secondary, Palette::Accent,
        Palette::Success, Palette::Danger, Palette::AccentYellow};
    TextStyle labelStyle;
    labelStyle.size = TypeScale::Caption;
    labelStyle.horizontal = HorizontalAlignment::Center;
    labelStyle.color = Palette::TextDark;
    for (int row = 0; row < 12; ++row) {
        for (int column = 0; column < 8; ++column) {
            int index = row * 8 + column;
            Vector2 centre{
                -472.5f + 135 * static_cast<float>(column), 680 - 125 * static_cast<float>(row)};
            Node& card = Place(canvas, centre, {120, 112});
            card.AddComponent<Image>(panel, Palette::Panel).SetType(ImageType::Sliced);
            Place(card, {0, 14}, {56, 56})
                .AddComponent<Image>(circle, colours[static_cast<size_t>(index) % 6]);
            Place(card, {38, 34}, {32, 32}).AddComponent<Image>(ring, Palette::PrimaryDark);
            nodes += 3;
            if (index % 2 == 0) {
                Place(card, {0, -34}, {116, 40})
                    .AddComponent<Text>("Level " + std::to_string(index + 1), labelStyle);
                ++nodes;
            }
        }
    }

    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-Width / 2.0f, Width / 2.0f);
    std::uniform_real_distribution<float> down(-Height / 2.0f, Height / 2.0f);
    std::uniform_real_distribution<float> side(12, 48);
    for (int i = 0; i < 150; ++i) {
        float s = side(random);
        Place(canvas, {across(random), down(random)}, {s, s})
            .AddComponent<Image>(
                i % 3 == 0 ? glow : circle, colours[static_cast<size_t>(i) % 6].WithAlpha(0.8f));
        ++nodes;
    }
    return nodes;
}

// One frame of `scene` drawn in full: its update, then clear, draw list, draw and
// present. Adds the CPU seconds spent building the draw list to `buildSeconds`, and
// those spent building and drawing it to `drawSeconds`.
void DrawFrame(Scene& scene, Renderer& renderer, DrawList& list, benchmark::State& state,
    double& buildSeconds, double& drawSeconds)
{
    scene.Update();
    renderer.Clear(Palette::Background);
    double start = ThreadSeconds();
    list.Clear();
    scene.BuildDrawList(list);
    buildSeconds += ThreadSeconds() - start;
    if (!renderer.Draw(list))
        state.SkipWithError("draw failed");
    drawSeconds += ThreadSeconds() - start;
    renderer.Present();
}

// The level-select screen on a renderer of its own, with what its scene needs.
struct ScreenOnRenderer {
    ScreenOnRenderer()
        : renderer(MakeRenderer())
        , shapes(*renderer, 1)
        , text(fonts, *renderer)
        , scheduler(clock)
        , scene(scheduler)
    {
        scene.SetScreenSize({Width, Height});
        scene.SetTextServices(&text);
        Node& canvas = scene.CreateRoot("canvas");
        canvas.AddComponent<Canvas>();
        nodes = BuildScreen(canvas, shapes);
    }

    std::unique_ptr<Renderer> renderer;
    Shapes shapes;
    FontLibrary fonts;
    TextServices text;
    ManualClock clock;
    Scheduler scheduler;
    Scene scene;
    int nodes = 0;
};

void BM_SceneFrame(benchmark::State& state)
{
    ScreenOnRenderer screen;
    Renderer* renderer = screen.renderer.get();
    Scene& scene = screen.scene;
    int nodes = screen.nodes;

    DrawList list;
    // The first frame lays the labels out; steady frames reuse that.
    scene.Update();
    scene.BuildDrawList(list);
    if (!renderer->Draw(list))
        state.SkipWithError("draw failed");

    double drawSeconds = 0;
    double buildSeconds = 0;
    for (auto _ : state)
        DrawFrame(scene, *renderer, list, state, buildSeconds, drawSeconds);
    state.counters["draw_ms"]
        = benchmark::Counter(drawSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["build_ms"]
        = benchmark::Counter(buildSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["nodes"] = nodes;
    state.counters["commands"] = static_cast<double>(list.Commands().size());
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond);

void BM_StaticFrame(benchmark::State& state)
{
    ScreenOnRenderer screen;
    Scene& scene = screen.scene;
    FramePresenter presenter(*screen.renderer);
    DrawList list;
    // One frame as the program's: update, draw list, then the presenter decides.
    auto frame = [&](bool always) {
        scene.Update();
        list.Clear();
        scene.BuildDrawList(list);
        bool drawn = presenter.Draw(list, Palette::Background, always);
        presenter.Present();
        return drawn;
    };
    frame(true);

    double skipSeconds = 0;
    double redrawSeconds = 0;
    for (auto _ : state) {
        double start = ThreadSeconds();
        if (frame(false))
            state.SkipWithError("the standing screen was drawn again");
        double skipped = ThreadSeconds();
        frame(true);
        redrawSeconds += ThreadSeconds() - skipped;
        skipSeconds += skipped - start;
    }
    state.counters["skip_ms"]
        = benchmark::Counter(skipSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["redraw_ms"]
        = benchmark::Counter(redrawSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = redrawSeconds > 0 ? skipSeconds / redrawSeconds : 0;
}
BENCHMARK(BM_StaticFrame)->Unit(benchmark::kMillisecond);

// A card of the ad screen at the canvas's full size: a sliced panel with an icon, a
// title and two lines of text, turned by `state.range(0)` hundredths of a degree as its
// sway turns it (0: upright). Counter: draw_ms, CPU milliseconds per frame for the draw.
void BM_TurnedCard(benchmark::State& state)
{
    auto renderer = MakeRenderer();
    Shapes shapes(*renderer, 1);
    FontLibrary fonts;
    TextServices text(fonts, *renderer);
    ManualClock clock;
    Scheduler scheduler(clock);
    Scene scene(scheduler);
    scene.SetScreenSize({Width, Height});
    scene.SetTextServices(&text);
    Node& canvas = scene.CreateRoot("canvas");
    canvas.AddComponent<Canvas>();
    Node& card = Place(canvas, {0, 60}, {900, 1100});
    card.Transform().SetLocalRotation(float(state.range(0)) / 100);
    card.AddComponent<Image>(Must(shapes.RoundedRectangle(60)), Palette::Panel)
        .SetType(ImageType::Sliced);
    Node& icon = Place(card, {0, 230}, {320, 320});
    icon.AddComponent<Image>(Must(shapes.RoundedRectangle(160)), Palette::AccentYellow)
        .SetType(ImageType::Sliced);
    TextStyle title;
    title.size = TypeScale::Title;
    title.bold = true;
    title.horizontal = HorizontalAlignment::Center;
    Place(card, {0, -40}, {800, 120}).AddComponent<Text>("Stuck? Try a hint", title);
    TextStyle body;
    body.horizontal = HorizontalAlignment::Center;
    Place(card, {0, -210}, {780, 200})
        .AddComponent<Text>("A hint lights up one hidden difference for you.", body);

    DrawList list;
    scene.Update();
    double buildSeconds = 0;
    double drawSeconds = 0;
    for (auto _ : state)
        DrawFrame(scene, *renderer, list, state, buildSeconds, drawSeconds);
    state.counters["draw_ms"]
        = benchmark::Counter(drawSeconds * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TurnedCard)->Arg(0)->Arg(26)->Arg(120)->Unit(benchmark::kMillisecond);

void BM_Particles(benchmark::State& state)
{
    auto renderer = MakeRenderer();
    Shapes shapes(*renderer, 1);
    ManualClock clock;
    Scheduler scheduler(clock);
    Scene scene(scheduler);
    scene.SetScreenSize({Width, Height});
    Node& canvas = scene.CreateRoot("canvas");
    canvas.AddComponent<Canvas>();
    RandomSource random(7);
    ParticleSettings settings = ParticleSettings::Confetti();
    // The preset's plain paper, or paper cut from a sprite.
    if (state.range(1) != 0)
        settings.sprite = Must(shapes.RoundedRectangle(4));
    // They live through the whole measurement, so the count stays what was asked.
    settings.lifetimeMin = settings.lifetimeMax = 100;
    auto& emitter = Place(canvas, {0, -200}, {Width, 400})
                        .AddComponent<ParticleEmitter>(random, std::move(settings));
    auto count = static_cast<int>(state.range(0));

    DrawList list;
    double updateSeconds = 0, buildSeconds = 0, rasterSeconds = 0;
    int frame = 0;
    for (auto _ : state) {
        // A fresh burst every second and a half of frames, before the confetti falls
        // out of the window, so every frame draws what a celebration does.
        if (frame++ % 90 == 0) {
            emitter.Clear();
            emitter.Burst(count);
        }
        clock.Advance(1.0 / 60);
        clock.BeginFrame();
        double start = ThreadSeconds();
        scene.Update();
        double updated = ThreadSeconds();
        list.Clear();
        scene.BuildDrawList(list);
        double built = ThreadSeconds();
        renderer->Clear(Palette::Background);
        double cleared = ThreadSeconds();
        if (!renderer->Draw(list))
            state.SkipWithError("draw failed");
        double drawn = ThreadSeconds();
        renderer->Present();
        updateSeconds += updated - start;
        buildSeconds += built - updated;
        rasterSeconds += drawn - cleared;
    }
    auto perFrame = [](double seconds) {
        return benchmark::Counter(seconds * 1000, benchmark::Counter::kAvgIterations);
    };
    state.counters["update_ms"] = perFrame(updateSeconds);
    state.counters["build_ms"] = perFrame(buildSeconds);
    state.counters["raster_ms"] = perFrame(rasterSeconds);
    state.counters["commands"] = static_cast<double>(list.Commands().size());
}
BENCHMARK(BM_Particles)->ArgsProduct({{500, 2000}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_ClearAndPresent(benchmark::State& state)
{
    auto renderer = MakeRenderer();
    for (auto _ : state) {
        renderer->Clear(Palette::Background);
        renderer->Present();
    }
}
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMillisecond);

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
