#pragma once
// A punch: the property is knocked by an offset and swings back and forth around its
// start value with shrinking strength, ending exactly where it started. `vibrato` is
// swings per second, `elasticity` (0..1) how far each swing goes past the start. The
// tween's easing shapes every swing; the whole punch takes the tween's duration.

#include "engine/tween/Tween.h"
#include "engine/tween/TweenValue.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace vistrel {

template <Punchable T> class PunchTween final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    PunchTween(TweenEngine& engine, TweenTarget target, Getter getter, Setter setter, T punch,
        double duration, int vibrato, float elasticity)
        : Tween(engine, std::move(target), duration)
        , _getter(std::move(getter))
        , _setter(std::move(setter))
    {
        elasticity = std::clamp(elasticity, 0.0f, 1.0f);
        float strength = TweenValue<T>::Length(punch);
        int swings = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
        float decay = strength / static_cast<float>(swings);
        // Later swings take longer: swing i lasts in proportion to i + 1.
        float weights = static_cast<float>(swings * (swings + 1)) / 2;
        float ends = 0;
        for (int i = 0; i < swings; ++i) {
            T offset = TweenValue<T>::Scale(punch, 0.0f);
            if (i == 0)
                offset = punch;
            else if (i < swings - 1)
                offset = Limit(punch, i % 2 != 0 ? -strength * elasticity : strength);
            if (i < swings - 1)
                strength -= decay;
            ends += static_cast<float>(i + 1) / weights;
            _swings.push_back({offset, i == swings - 1 ? 1.0f : ends});
        }
    }

protected:
    void Startup() override
    {
        if (!Target().Alive()) {
            Drop();
            return;
        }
        _start = _getter ? _getter() : T{};
    }

    void Render(double, double to, const Pass&) override
    {
        double duration = Duration();
        float progress = duration > 0 ? static_cast<float>(to / duration) : 1.0f;
        if (progress >= 1) {
            Set(_start);
            return;
        }
        float begin = 0;
        T from = _start;
        for (const Swing& swing : _swings) {
            T end = TweenValue<T>::Add(_start, swing.offset);
            if (progress < swing.end) {
                float eased = EasedProgress((progress - begin) / (swing.end - begin));
                Set(TweenValue<T>::Lerp(from, end, eased));
                return;
            }
            begin = swing.end;
            from = end;
        }
        Set(_start);
    }

private:
    struct Swing {
        T offset; // from the start value
        float end; // share of the duration at which the swing ends
    };

    // `direction` scaled to the length |length|, pointing the other way when negative.
    static T Limit(const T& direction, float length)
    {
        float size = TweenValue<T>::Length(direction);
        if (size <= 0)
            return direction;
        float scale = std::min(size, std::abs(length)) / size;
        return TweenValue<T>::Scale(direction, length < 0 ? -scale : scale);
    }

    void Set(const T& value)
    {
        if (!Target().Alive()) {
            Drop();
            return;
        }
        if (_setter)
            _setter(value);
    }

    Getter _getter;
    Setter _setter;
    T _start{};
    std::vector<Swing> _swings;
};

} // namespace vistrel
