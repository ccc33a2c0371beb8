#pragma once
// The handle of a sequence: everything a TweenHandle does, plus building the timeline.
//
//     engine.Sequence()
//         .AppendInterval(2)
//         .Append(engine.To(...x to 25...)).Append(engine.To(...x to -25...))
//         .SetLoops(Tween::Endless);

#include "engine/tween/BasicTweenHandle.h"
#include "engine/tween/Sequence.h"

namespace vistrel {

class SequenceHandle final : public BasicTweenHandle<SequenceHandle> {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::weak_ptr<Tween> tween)
        : BasicTweenHandle(std::move(tween))
    {
    }

    // After everything added so far.
    template <typename Other> SequenceHandle Append(const BasicTweenHandle<Other>& tween)
    {
        return Add(tween, [](Sequence& s, const auto& step) { s.Append(step); });
    }
    // At the same time as the step added last.
    template <typename Other> SequenceHandle Join(const BasicTweenHandle<Other>& tween)
    {
        return Add(tween, [](Sequence& s, const auto& step) { s.Join(step); });
    }
    template <typename Other>
    SequenceHandle Insert(float time, const BasicTweenHandle<Other>& tween)
    {
        return Add(tween, [time](Sequence& s, const auto& step) { s.Insert(time, step); });
    }
    SequenceHandle AppendInterval(float seconds)
    {
        if (auto sequence = Get())
            sequence->AppendInterval(seconds);
        return *this;
    }
    SequenceHandle AppendCallback(Tween::Callback callback)
    {
        if (auto sequence = Get())
            sequence->AppendCallback(std::move(callback));
        return *this;
    }
    SequenceHandle InsertCallback(float time, Tween::Callback callback)
    {
        if (auto sequence = Get())
            sequence->InsertCallback(time, std::move(callback));
        return *this;
    }

private:
    template <typename Other, typename Place>
    SequenceHandle Add(const BasicTweenHandle<Other>& tween, Place place)
    {
        auto sequence = Get();
        auto step = tween.Weak().lock();
        if (sequence && step)
            place(*sequence, step);
        return *this;
    }
    std::shared_ptr<Sequence> Get() const
    {
        // Only the engine makes these handles, always for a Sequence.
        return std::static_pointer_cast<Sequence>(Lock());
    }
};

} // namespace vistrel
