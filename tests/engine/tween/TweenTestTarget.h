#pragma once
// A stand-in for a scene node in tween tests: a few properties, counters of every read
// and write through the bindings, and a liveness token like the ones nodes hand out.

#include "engine/tween/TweenEngine.h"

#include <memory>

namespace vistrel::testing {

struct TweenTestTarget {
    float alpha = 0;
    float x = 0;
    Vector2 position;
    Vector3 scale = Vector3::One();
    Color color;
    int reads = 0;
    int writes = 0;
    std::shared_ptr<int> life = std::make_shared<int>(0);

    TweenTarget Target() const { return TweenTarget(this, life); }
    // The node is gone: its token expires (the struct stays, so a stray write is seen).
    void Destroy() { life.reset(); }

    PropertyTweenHandle<float> Alpha(TweenEngine& engine, float end, float duration)
    {
        return engine.To<float>(
            Target(), [this] { return ++reads, alpha; }, [this](float v) { ++writes, alpha = v; },
            end, duration);
    }
    PropertyTweenHandle<float> X(TweenEngine& engine, float end, float duration)
    {
        return engine.To<float>(
            Target(), [this] { return ++reads, x; }, [this](float v) { ++writes, x = v; }, end,
            duration);
    }
    PropertyTweenHandle<Vector2> Position(TweenEngine& engine, Vector2 end, float duration)
    {
        return engine.To<Vector2>(
            Target(), [this] { return ++reads, position; },
            [this](Vector2 v) { ++writes, position = v; }, end, duration);
    }
    PropertyTweenHandle<Vector3> Scale(TweenEngine& engine, Vector3 end, float duration)
    {
        return engine.To<Vector3>(
            Target(), [this] { return ++reads, scale; }, [this](Vector3 v) { ++writes, scale = v; },
            end, duration);
    }
    PropertyTweenHandle<Color> Tint(TweenEngine& engine, Color end, float duration)
    {
        return engine.To<Color>(
            Target(), [this] { return ++reads, color; }, [this](Color v) { ++writes, color = v; },
            end, duration);
    }
};

// Frames of `seconds` each, scaled and real time alike.
inline void Frames(TweenEngine& engine, int count, double seconds)
{
    for (int i = 0; i < count; ++i)
        engine.Update(seconds, seconds);
}

} // namespace vistrel::testing
