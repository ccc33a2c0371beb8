// One frame of the tween engine with 200 tweens running (floats, 2D positions and
// colours on plain structs, endless back-and-forth loops so none ends), against a
// reference loop doing the same clock, loop, curve and interpolation arithmetic inline.

#include "engine/tween/TweenEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace vistrel;

namespace {

constexpr int Tweens = 200;
constexpr double Frame = 1.0 / 60;

struct Sprite {
    float alpha = 0;
    Vector2 position;
    Color color;
};

// Seven durations from 0.5 to 1.1 seconds, repeating by index: i = 9 gives 9 % 7 = 2, so 0.7.
// Tweens therefore reach their turning points on different frames. Both benchmarks use it, which
// keeps their workloads alike.
float DurationOf(int i)
{
    return 0.5f + static_cast<float>(i % 7) * 0.1f;
}

// Alternates by parity while the value kind goes by i % 3, so every kind runs with both curves.
Ease EaseOf(int i)
{
    return i % 2 ? Ease::InOutSine : Ease::OutQuad;
}

void TweenEngineUpdate(benchmark::State& state)
{
    TweenEngine engine;
    // Sized once and not resized afterwards: the tweens' lambdas keep references to its elements,
    // and a reallocation would leave them dangling.
    std::vector<Sprite> sprites(Tweens);
    for (int i = 0; i < Tweens; ++i) {
        Sprite& s = sprites[static_cast<size_t>(i)];
        TweenTarget target(&s);
        float duration = DurationOf(i);
        // Splits the 200 tweens into 67 floats, 67 positions and 66 colours; the reference loop
        // uses the same i % 3 as its kind.
        if (i % 3 == 0) {
            engine
                .To<float>(
                    target, [&s] { return s.alpha; }, [&s](float v) { s.alpha = v; }, 1, duration)
                .SetEase(EaseOf(i))
                .SetLoops(Tween::Endless, LoopType::Yoyo);
        } else if (i % 3 == 1) {
            engine
                .To<Vector2>(
                    target, [&s] { return s.position; }, [&s](Vector2 v) { s.position = v; },
                    {100, -50}, duration)
                .SetEase(EaseOf(i))
                .SetLoops(Tween::Endless, LoopType::Yoyo);
        } else {
            engine
                .To<Color>(
                    target, [&s] { return s.color; }, [&s](Color v) { s.color = v; },
                    Color::ClearWhite(), duration)
                .SetEase(EaseOf(i))
                .SetLoops(Tween::Endless, LoopType::Yoyo);
        }
    }
    for (auto _ : state) {
        engine.Update(Frame, Frame);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Tweens);
}
BENCHMARK(TweenEngineUpdate);

void ReferenceLoop(benchmark::State& state)
{
    // The position is total elapsed seconds and is never wrapped; loop number and progress are
    // derived from it each frame.
    struct Plain {
        int kind;
        double position;
        double duration;
        EaseFunction ease;
    };
    std::vector<Sprite> sprites(Tweens);
    std::vector<Plain> plain;
    for (int i = 0; i < Tweens; ++i)
        plain.push_back({i % 3, 0, DurationOf(i), Easing::Function(EaseOf(i))});
    const Vector2 startPosition;
    const Vector2 endPosition(100, -50);
    const Color startColor = Color::White();
    const Color endColor = Color::ClearWhite();
    for (auto _ : state) {
        for (size_t i = 0; i < plain.size(); ++i) {
            Plain& p = plain[i];
            p.position += Frame;
            // For a duration of 0.5 and a position of 0.8 the loop is floor(1.6) = 1 and the
            // progress (0.8 - 0.5) / 0.5 = 0.6. Loop 1 is odd and runs backwards, so the progress
            // becomes 0.4.
            double loop = std::floor(p.position / p.duration);
            auto progress = static_cast<float>((p.position - loop * p.duration) / p.duration);
            if (static_cast<int64_t>(loop) % 2 == 1)
                progress = 1 - progress;
            // Eased after the mirroring, so the way back retraces the same curve. Alpha runs from
            // 0 to 1, so for kind 0 the eased value is already the result.
            float eased = p.ease(progress);
            Sprite& s = sprites[i];
            if (p.kind == 0)
                s.alpha = eased;
            else if (p.kind == 1)
                s.position = Vector2::Lerp(startPosition, endPosition, eased);
            else
                s.color = Color::Lerp(startColor, endColor, eased);
        }
        benchmark::ClobberMemory();
    }
    // Counts 200 items per frame as the engine benchmark does, so their items per second compare
    // directly.
    state.SetItemsProcessed(state.iterations() * Tweens);
}
BENCHMARK(ReferenceLoop);

} // namespace
