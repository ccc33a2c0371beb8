#pragma once
// One animation on the tween engine's timeline: a start delay, a duration, an easing
// curve, loops and callbacks, and the state of playing it (paused, backwards, started,
// complete). What it animates belongs to a subclass: one property (PropertyTween), a
// punch (PunchTween) or other tweens (Sequence). The TweenEngine creates and owns every
// tween; everyone else holds TweenHandles, which refer to it weakly.
//
// Time is the tween's own clock: its position counts from creation, the delay included,
// in scaled frame time unless it runs on real time.

#include "engine/core/Scheduler.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenTarget.h"

#include <cstdint>
#include <functional>

namespace vistrel {

class Sequence;
class TweenEngine;

enum class LoopType {
    Restart, // every loop runs from the start again
    Yoyo, // every other loop runs back from the end
};

class Tween {
public:
    using Callback = std::function<void()>;
    using Curve = std::function<float(float)>;

    // The endless loop count.
    static constexpr int Endless = -1;

    Tween(TweenEngine& engine, TweenTarget target, double duration);
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // --- Settings (made before the tween starts) ---
    void SetDelay(double seconds) { _delay = seconds > 0 ? seconds : 0; }
    void SetEase(Ease ease);
    // An authored curve instead of a standard one.
    void SetEase(Curve curve);
    void SetLoops(int count, LoopType type);
    void SetTimeKind(TimeKind kind) { _timeKind = kind; }
    void SetTimeScale(double scale) { _timeScale = scale > 0 ? scale : 0; }
    // Off: a completed (or rewound) tween stays in the engine, so it can be played
    // backwards later; it then ends only when killed.
    void SetAutoKill(bool autoKill) { _autoKill = autoKill; }
    void SetOwner(const void* owner) { _owner = owner; }
    void SetTarget(TweenTarget target) { _target = std::move(target); }

    void OnStart(Callback callback) { _onStart = std::move(callback); }
    void OnUpdate(Callback callback) { _onUpdate = std::move(callback); }
    void OnStepComplete(Callback callback) { _onStepComplete = std::move(callback); }
    void OnComplete(Callback callback) { _onComplete = std::move(callback); }
    void OnRewind(Callback callback) { _onRewind = std::move(callback); }
    void OnKill(Callback callback) { _onKill = std::move(callback); }

    // --- Control (of a tween on its own; a sequence drives the tweens it holds) ---
    void Pause();
    void Play();
    void PlayForward();
    void PlayBackwards();
    // Removes the tween for good. Completing first jumps to the end value (of the current
    // loop when it loops without end) and fires on-complete.
    void Kill(bool complete = false);

    // --- State ---
    // Still in the engine: running, paused, held by a running sequence or kept complete.
    bool IsActive() const { return _life == Life::Running || _life == Life::Nested; }
    bool IsPlaying() const;
    bool IsComplete() const { return _completed; }
    bool IsBackwards() const { return _backwards; }
    double Elapsed() const { return _position; }
    double Delay() const { return _delay; }
    // One loop, without the delay.
    double Duration() const { return _duration; }
    // Delay plus every loop; infinite for endless loops.
    double TotalTime() const;
    TimeKind GetTimeKind() const { return _timeKind; }
    const TweenTarget& Target() const { return _target; }
    const void* Owner() const { return _owner; }

    // True when this tween, or one it holds, animates `target` / belongs to `owner`.
    virtual bool Involves(const void* target) const;
    virtual bool OwnedBy(const void* owner) const;

protected:
    // Where in the frame a moment of the tween's own time falls: the share of the frame's
    // time still to run after it, handed to tweens created by callbacks at that moment so
    // that chains started from callbacks keep in step.
    struct Pass {
        bool events = true;
        double frameEnd = 0;
        double frameSpan = 0; // 0: not in a frame, keep the engine's current share
        double direction = 1;

        double Fraction(double time) const;
        Pass Shifted(double offset) const
        {
            return {events, frameEnd - direction * offset, frameSpan, direction};
        }
        Pass Silent() const { return {false, frameEnd, frameSpan, direction}; }
    };

    // Shows the animation at content time `to` of one loop (0..Duration), coming from
    // `from`. Yoyo loops arrive mirrored, so `to` < `from` means moving back.
    virtual void Render(double from, double to, const Pass& pass) = 0;
    // Called once, when the tween first starts: read start values, apply start-time ones.
    virtual void Startup() { }
    // At a loop boundary going forward into a restarting loop.
    virtual void RewindLoop() { }
    // At a restarting loop boundary crossed backwards: show the end of the earlier loop.
    virtual void FinishLoop() { }
    // At every loop boundary.
    virtual void ResetMarks() { }
    // Back to the state before the first start, start values kept (a sequence replays).
    virtual void ResetForReplay();
    // Called when killed or dropped, before on-kill.
    virtual void Killed() { }

    float EasedProgress(float progress) const;
    void Fire(Callback& callback, double fraction);
    // Stops for good without a callback: the target is gone.
    void Drop();
    bool Dead() const { return _life == Life::Killed || _life == Life::Dropped; }
    TweenEngine& Engine() { return _engine; }

private:
    friend class Sequence;
    friend class TweenEngine;

    enum class Life { Running, Nested, Finished, Killed, Dropped };

    // One frame of the tween on its own: `fraction` of the frame's delta is its share.
    void Advance(double frameDelta, double fraction);
    void MoveTo(double position, const Pass& pass);
    void MoveForward(double position, const Pass& pass, uint64_t serial);
    void MoveBackward(double position, const Pass& pass, uint64_t serial);
    void Complete();
    void Retire(double fraction);
    // Something moved or killed the tween while one of its callbacks ran.
    bool Interrupted(uint64_t serial) const { return _serial != serial || Dead(); }
    int64_t LoopStartingAt(double contentTime) const;
    int64_t ClampLoop(int64_t loop) const;
    bool Mirrored(int64_t loop) const { return _loopType == LoopType::Yoyo && loop % 2 == 1; }

    TweenEngine& _engine;
    TweenTarget _target;
    const void* _owner = nullptr;
    double _delay = 0;
    double _duration = 0;
    int _loops = 1;
    LoopType _loopType = LoopType::Restart;
    Ease _ease = Easing::Default;
    Curve _curve;
    TimeKind _timeKind = TimeKind::Scaled;
    double _timeScale = 1;
    bool _autoKill = true;

    Callback _onStart;
    Callback _onUpdate;
    Callback _onStepComplete;
    Callback _onComplete;
    Callback _onRewind;
    Callback _onKill;

    Life _life = Life::Running;
    double _position = 0;
    // Share of the next frame this tween runs (less than all when created mid-frame).
    double _pendingFraction = 1;
    uint64_t _serial = 0;
    bool _initialized = false;
    bool _started = false;
    bool _completed = false;
    bool _playing = true;
    bool _backwards = false;
};

} // namespace vistrel
