// One game frame's update of a busy screen: 500 nodes (50 panels of 9 images each)
// with 200 endless tweens on their properties (anchored and world positions, scale,
// local and world rotation, width, image colour and fill, canvas-group alpha), then
// the same scene with no tweens as the floor. One iteration is the scene's update plus
// the tween engine's; cpu_ms_per_frame is the thread's CPU time per such frame.

#include "engine/core/Clock.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "engine/tween/SceneTweens.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

using namespace vistrel;

namespace {

constexpr int Panels = 50;
constexpr int ImagesPerPanel = 9;
constexpr int Tweens = 200;
constexpr double Frame = 1.0 / 60;

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Screen {
    ManualClock clock;
    Scheduler scheduler{clock};
    Scene scene{scheduler};
    std::vector<Node*> images;

    Screen()
    {
        Node& root = scene.CreateRoot("ui");
        root.AddComponent<Canvas>();
        for (int p = 0; p < Panels; ++p) {
            Node& panel = root.CreateChild("panel");
            panel.AddComponent<CanvasGroup>();
            panel.Transform().SetAnchoredPosition({static_cast<float>(p % 5) * 200, 0});
            for (int i = 0; i < ImagesPerPanel; ++i) {
                Node& image = panel.CreateChild("image");
                image.AddComponent<Image>().SetType(ImageType::Filled);
                images.push_back(&image);
            }
        }
    }
    // Total nodes: the canvas, its panels and their images.
    int NodeCount() const { return 1 + Panels * (1 + ImagesPerPanel); }
};

void StartTween(TweenEngine& tweens, Node& node, int i)
{
    float duration = 0.5f + static_cast<float>(i % 7) * 0.1f;
    auto loop = [](auto handle) { handle.SetLoops(Tween::Endless, LoopType::Yoyo); };
    switch (i % 10) {
    case 0:
        loop(tweens.On(node).AnchoredPosition({100, -50}, duration));
        break;
    case 1:
        loop(tweens.On(node).WorldPosition({3, 2}, duration).SetEase(Ease::InOutSine));
        break;
    case 2:
        loop(tweens.On(node).Scale(1.25f, duration).SetEase(Ease::OutBack));
        break;
    case 3:
        loop(tweens.On(node).Rotation(-20, duration));
        break;
    case 4:
        loop(tweens.On(node).WorldRotation(45, duration));
        break;
    case 5:
        loop(tweens.On(node).Width(300, duration));
        break;
    case 6:
        loop(tweens.On(*node.GetComponent<Image>()).Color(Color::ClearWhite(), duration));
        break;
    case 7:
        loop(tweens.On(*node.GetComponent<Image>()).FillAmount(0, duration));
        break;
    case 8:
        loop(tweens.On(*node.Parent()->GetComponent<CanvasGroup>()).Alpha(0, duration));
        break;
    default:
        loop(tweens.On(node).AnchoredY(-300, duration).SetEase(Ease::OutCirc));
        break;
    }
}

void RunFrames(benchmark::State& state, Screen& screen, TweenEngine& tweens)
{
    double cpuStart = ThreadCpuSeconds();
    for (auto _ : state) {
        screen.scene.Update();
        tweens.Update(Frame, Frame);
        benchmark::ClobberMemory();
    }
    double cpuMilliseconds = (ThreadCpuSeconds() - cpuStart) * 1000;
    state.counters["cpu_ms_per_frame"]
        = benchmark::Counter(cpuMilliseconds, benchmark::Counter::kAvgIterations);
    state.counters["nodes"] = screen.NodeCount();
}

void SceneUpdateWithTweens(benchmark::State& state)
{
    Screen screen;
    TweenEngine tweens;
    for (int i = 0; i < Tweens; ++i)
        StartTween(tweens, *screen.images[static_cast<size_t>(i * 2)], i);
    RunFrames(state, screen, tweens);
    state.counters["tweens"] = tweens.ActiveCount();
}
BENCHMARK(SceneUpdateWithTweens);

void SceneUpdateAlone(benchmark::State& state)
{
    Screen screen;
    TweenEngine tweens;
    RunFrames(state, screen, tweens);
    state.counters["tweens"] = 0;
}
BENCHMARK(SceneUpdateAlone);

} // namespace
