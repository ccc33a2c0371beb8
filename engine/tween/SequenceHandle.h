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
        if (auto sequence = Get(); sequence && tween.Weak().lock())
            sequence->Append(tween.Weak().lock());
        return *this;
    }
    // At the same time as the step added last.
    template <typename Other> SequenceHandle Join(const BasicTweenHandle<Other>& tween)
    {
        if (auto sequence = Get(); sequence && tween.Weak().lock())
            sequence->Join(tween.Weak().lock());
        return *this;
    }
    template <typename Other>
    SequenceHandle Insert(float time, const BasicTweenHandle<Other>& tween)
    {
        if (auto sequence = Get(); sequence && tween.Weak().lock())
            sequence->Insert(time, tween.Weak().lock());
        return *this;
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
    std::shared_ptr<Sequence> Get() const
    {
        // Only the engine makes these handles, always for a Sequence.
        return std::static_pointer_cast<Sequence>(Lock());
    }
};

} // namespace vistrel
