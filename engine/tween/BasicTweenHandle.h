#pragma once
// What every tween handle can do, written once for all of them: fluent settings that
// read as a sentence, playback control and queries. It refers to its tween weakly, so
// every call on a tween that has ended (or a default handle) is a safe no-op and every
// query answers as for a stopped tween. `Self` is the handle type the settings return.

#include "engine/tween/Tween.h"

#include <memory>
#include <utility>

namespace vistrel {

template <typename Self> class BasicTweenHandle {
public:
    BasicTweenHandle() = default;
    explicit BasicTweenHandle(std::weak_ptr<Tween> tween)
        : _tween(std::move(tween))
    {
    }

    // --- Settings ---
    Self SetEase(Ease ease)
    {
        return Apply([&](Tween& t) { t.SetEase(ease); });
    }
    Self SetEase(Tween::Curve curve)
    {
        return Apply([&](Tween& t) { t.SetEase(std::move(curve)); });
    }
    Self SetDelay(float seconds)
    {
        return Apply([&](Tween& t) { t.SetDelay(seconds); });
    }
    // `count` loops in all, or Tween::Endless.
    Self SetLoops(int count, LoopType type = LoopType::Restart)
    {
        return Apply([&](Tween& t) { t.SetLoops(count, type); });
    }
    Self SetTimeKind(TimeKind kind)
    {
        return Apply([&](Tween& t) { t.SetTimeKind(kind); });
    }
    Self SetTimeScale(float scale)
    {
        return Apply([&](Tween& t) { t.SetTimeScale(scale); });
    }
    Self SetAutoKill(bool autoKill)
    {
        return Apply([&](Tween& t) { t.SetAutoKill(autoKill); });
    }
    Self SetOwner(const void* owner)
    {
        return Apply([&](Tween& t) { t.SetOwner(owner); });
    }
    Self SetTarget(TweenTarget target)
    {
        return Apply([&](Tween& t) { t.SetTarget(std::move(target)); });
    }

    Self OnStart(Tween::Callback callback)
    {
        return Apply([&](Tween& t) { t.OnStart(std::move(callback)); });
    }
    Self OnUpdate(Tween::Callback callback)
    {
        return Apply([&](Tween& t) { t.OnUpdate(std::move(callback)); });
    }
    Self OnStepComplete(Tween::Callback callback)
    {
        return Apply([&](Tween& t) { t.OnStepComplete(std::move(callback)); });
    }
    Self OnComplete(Tween::Callback callback)
    {
        return Apply([&](Tween& t) { t.OnComplete(std::move(callback)); });
    }
    Self OnRewind(Tween::Callback callback)
    {
        return Apply([&](Tween& t) { t.OnRewind(std::move(callback)); });
    }
    Self OnKill(Tween::Callback callback)
    {
        return Apply([&](Tween& t) { t.OnKill(std::move(callback)); });
    }

    // --- Control ---
    Self Pause()
    {
        return Apply([](Tween& t) { t.Pause(); });
    }
    Self Play()
    {
        return Apply([](Tween& t) { t.Play(); });
    }
    Self PlayForward()
    {
        return Apply([](Tween& t) { t.PlayForward(); });
    }
    // Runs back from where it is to its start; the delay is not replayed.
    Self PlayBackwards()
    {
        return Apply([](Tween& t) { t.PlayBackwards(); });
    }
    void Kill(bool complete = false)
    {
        if (auto tween = _tween.lock())
            tween->Kill(complete);
    }

    // --- Queries ---
    bool IsActive() const
    {
        return Ask([](const Tween& t) { return t.IsActive(); }, false);
    }
    bool IsPlaying() const
    {
        return Ask([](const Tween& t) { return t.IsPlaying(); }, false);
    }
    bool IsComplete() const
    {
        return Ask([](const Tween& t) { return t.IsComplete(); }, false);
    }
    bool IsBackwards() const
    {
        return Ask([](const Tween& t) { return t.IsBackwards(); }, false);
    }
    double Elapsed() const
    {
        return Ask([](const Tween& t) { return t.Elapsed(); }, 0.0);
    }
    double TotalTime() const
    {
        return Ask([](const Tween& t) { return t.TotalTime(); }, 0.0);
    }

    const std::weak_ptr<Tween>& Weak() const { return _tween; }
    friend bool operator==(const BasicTweenHandle& a, const BasicTweenHandle& b)
    {
        return !a._tween.owner_before(b._tween) && !b._tween.owner_before(a._tween);
    }

protected:
    std::shared_ptr<Tween> Lock() const { return _tween.lock(); }

private:
    template <typename Change> Self Apply(Change change)
    {
        if (auto tween = _tween.lock())
            change(*tween);
        return static_cast<const Self&>(*this);
    }
    template <typename Question, typename R> R Ask(Question question, R otherwise) const
    {
        auto tween = _tween.lock();
        return tween && tween->IsActive() ? question(*tween) : otherwise;
    }

    std::weak_ptr<Tween> _tween;
};

} // namespace vistrel
