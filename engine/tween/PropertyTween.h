#pragma once
// A tween of one property: reads the start value through a getter when it starts (or
// takes a given start value), then sets start-to-end values through a setter on every
// frame. The property belongs to its target; once the target is gone the tween never
// calls the getter or setter again. Not a sequence: it animates one value.

#include "engine/tween/Tween.h"
#include "engine/tween/TweenValue.h"

#include <functional>
#include <utility>

namespace vistrel {

template <Tweenable T> class PropertyTween final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    PropertyTween(TweenEngine& engine, TweenTarget target, Getter getter, Setter setter, T end,
        double duration)
        : Tween(engine, std::move(target), duration)
        , _getter(std::move(getter))
        , _setter(std::move(setter))
        , _start(end)
        , _end(end)
    {
    }

    // Starts from `value` instead of the current value: set at once, or (atStart) only
    // when the tween starts after its delay.
    void From(T value, bool atStart)
    {
        _start = value;
        _hasStart = true;
        _fromAtStart = atStart;
        if (!atStart)
            Set(value);
    }
    // The end value counts from the start value instead of being absolute.
    void SetRelative(bool relative) { _relative = relative; }

protected:
    void Startup() override
    {
        if (!Target().Alive()) {
            Drop();
            return;
        }
        if (!_hasStart)
            _start = _getter ? _getter() : _end;
        else if (_fromAtStart)
            Set(_start);
        if (_relative)
            _end = TweenValue<T>::Add(_start, _end);
    }

    void Render(double, double to, const Pass&) override
    {
        double duration = Duration();
        float eased = EasedProgress(duration > 0 ? static_cast<float>(to / duration) : 1.0f);
        if (eased == 1.0f)
            Set(_end);
        else if (eased == 0.0f)
            Set(_start);
        else
            Set(TweenValue<T>::Lerp(_start, _end, eased));
    }

private:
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
    T _start;
    T _end;
    bool _hasStart = false;
    bool _fromAtStart = false;
    bool _relative = false;
};

} // namespace vistrel
