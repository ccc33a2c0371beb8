#pragma once
// The game's one tween engine: creates and owns every running tween and sequence and
// advances them once per frame, after the scheduler and before the end of the frame.
// Targets are identities with liveness tokens, so the engine itself never depends on the
// scene graph (the scene bindings sit on top, in SceneTweens.h): a tween whose target is
// gone is dropped without its callbacks.
//
//     tweens.On(chestRect).AnchoredPosition({0, -988}, 0.3168f).SetEase(Ease::InOutSine)
//         .SetDelay(0.086f).SetOwner(this).OnComplete([this] { PlayShake(); });
//     tweens.To(TweenTarget(&dot), [&] { return dot.alpha; }, [&](float a) { dot.alpha = a; },
//               1.0f, 0.25f);
//     tweens.KillOwnedBy(this);
//
// Timing: a tween's clock counts every update after its creation, so one of duration d
// created at time 0 lands on its end value, and fires on-complete, in the first update
// at or past d (a zero duration: the first update). Tweens created by a callback during
// an update run in that same update from the moment of the callback, so a step started
// when its predecessor completes loses no time. Callbacks may create and kill tweens,
// their own included.

#include "engine/tween/PropertyTween.h"
#include "engine/tween/PropertyTweenHandle.h"
#include "engine/tween/PunchTween.h"
#include "engine/tween/SequenceHandle.h"
#include "engine/tween/TweenHandle.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace vistrel {

class TweenEngine {
public:
    TweenEngine() = default;
    ~TweenEngine();
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    // Tweens the property to `end` over `duration` seconds, from its value when the
    // tween starts.
    template <Tweenable T>
    PropertyTweenHandle<T> To(TweenTarget target, std::type_identity_t<std::function<T()>> getter,
        std::type_identity_t<std::function<void(T)>> setter, T end, float duration)
    {
        auto tween = std::make_shared<PropertyTween<T>>(
            *this, std::move(target), std::move(getter), std::move(setter), end, duration);
        Add(tween);
        return PropertyTweenHandle<T>(tween);
    }

    // A number with no target, passed to `setter` on every frame.
    PropertyTweenHandle<float> Value(
        float from, float to, float duration, std::function<void(float)> setter);

    // Knocks the property by `punch` and lets it swing back to where it was.
    template <Punchable T>
    TweenHandle Punch(TweenTarget target, std::type_identity_t<std::function<T()>> getter,
        std::type_identity_t<std::function<void(T)>> setter, T punch, float duration,
        int vibrato = 10, float elasticity = 1)
    {
        auto tween = std::make_shared<PunchTween<T>>(*this, std::move(target), std::move(getter),
            std::move(setter), punch, duration, vibrato, elasticity);
        Add(tween);
        return TweenHandle(tween);
    }

    // An empty sequence to append steps to.
    SequenceHandle Sequence();

    // The tweens of a scene object's properties, read as a sentence:
    //     tweens.On(chest).AnchoredX(25, 0.08f).SetEase(Ease::InOutSine).SetDelay(2);
    // The bindings are found beside the object's type: include SceneTweens.h.
    template <typename Object> auto On(Object& object) { return TweensOf(*this, object); }

    // Advances every tween by the frame's scaled or real delta, as each one runs on.
    void Update(double scaledDelta, double realDelta);

    // Kill every tween that animates `target` (a sequence holding one goes as a whole);
    // each returns how many were killed.
    int KillTweensOf(const void* target, bool complete = false);
    int KillOwnedBy(const void* owner, bool complete = false);
    void KillAll(bool complete = false);

    // Tweens (and sequences) animating `target` that have not completed.
    int TweenCount(const void* target) const;
    bool IsTweening(const void* target) const { return TweenCount(target) > 0; }
    // Every tween and sequence in the engine, paused and kept-complete ones included.
    int ActiveCount() const;

private:
    friend class Tween;
    friend class ::vistrel::Sequence;

    void Add(std::shared_ptr<Tween> tween);
    // Runs a tween's callback at the moment `fraction` of the frame is left (negative:
    // the moment of the caller).
    void Invoke(const std::function<void()>& callback, double fraction);
    template <typename Match> int KillWhere(Match match, bool complete);

    std::vector<std::shared_ptr<Tween>> _tweens;
    bool _updating = false;
    // Share of the current frame that tweens created now still run.
    double _leftover = 1;
};

} // namespace vistrel
