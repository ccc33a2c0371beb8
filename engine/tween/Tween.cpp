/*
 * Moves a tween along its own clock and tells its subclass what to show. Advance turns a frame's
 * delta into a new position, MoveTo picks the direction, and MoveForward or MoveBackward cuts the
 * move into loops and passes each piece to Render, with callbacks fired in between. Callbacks may
 * move or kill the same tween, so each MoveTo takes a new serial, and the move under way gives up
 * once Interrupted sees another serial or a dead tween.
 */
#include "engine/tween/Tween.h"

#include "engine/tween/TweenEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vistrel {

namespace {

// Positions are sums of many float frame deltas: a microsecond of slack lets a tween of
// 0.5 s end on its 30th frame of 1/60 s although the sum is 0.49999999.
constexpr double Slack = 1e-6;

} // namespace

double Tween::Pass::Fraction(double time) const
{
    // No frame to measure against; -1 stands for that. Otherwise a frame ending at 5.0 with span
    // 0.5 gives 0.2 for the moment 4.9.
    if (frameSpan <= 0)
        return -1;
    return std::clamp((frameEnd - direction * time) / frameSpan, 0.0, 1.0);
}

Tween::Tween(TweenEngine& engine, TweenTarget target, double duration)
    : _engine(engine)
    , _target(std::move(target))
    , _duration(duration > 0 ? duration : 0)
{
}

void Tween::SetEase(Ease ease)
{
    _ease = ease;
    // EasedProgress prefers a curve, so an old one would hide the new ease.
    _curve = nullptr;
}

void Tween::SetEase(Curve curve)
{
    _curve = std::move(curve);
}

void Tween::SetLoops(int count, LoopType type)
{
    _loops = count < 0 ? Endless : std::max(count, 1);
    _loopType = type;
}

double Tween::TotalTime() const
{
    // Loops don't count without a duration, so even an endless tween of length 0 has a finite end.
    // With a duration of 2, a delay of 0.5 and 3 loops the total is 6.5.
    if (_duration <= 0)
        return _delay;
    if (_loops == Endless)
        return std::numeric_limits<double>::infinity();
    return _delay + _duration * _loops;
}

bool Tween::IsPlaying() const
{
    return IsActive() && _playing && !(_completed && !_backwards);
}

bool Tween::Involves(const void* target) const
{
    // A dead target doesn't match, as its address may by then belong to another object.
    return target && _target.id == target && _target.Alive();
}

bool Tween::OwnedBy(const void* owner) const
{
    return owner && _owner == owner;
}

float Tween::EasedProgress(float progress) const
{
    // Just the input is clamped: a curve may overshoot, and its end values are taken as they are.
    if (_curve)
        return _curve(std::clamp(progress, 0.0f, 1.0f));
    // The ends are exact whatever rounding the curve's formula does there.
    if (progress <= 0)
        return 0;
    if (progress >= 1)
        return 1;
    return Easing::Evaluate(_ease, progress);
}

void Tween::Fire(Callback& callback, double fraction)
{
    if (!callback)
        return;
    // Moved out while it runs: the callback may replace itself.
    Callback running = std::move(callback);
    // A moved-from std::function has an unspecified state, and the check below needs it empty
    // unless the callback set a new one.
    callback = nullptr;
    _engine.Invoke(running, fraction);
    if (!callback)
        callback = std::move(running);
}

// ============================================================================
// Control
// ============================================================================

void Tween::Pause()
{
    if (_life == Life::Running)
        _playing = false;
}

void Tween::Play()
{
    if (_life == Life::Running)
        _playing = true;
}

void Tween::PlayForward()
{
    if (_life == Life::Running) {
        _backwards = false;
        _playing = true;
    }
}

void Tween::PlayBackwards()
{
    if (_life == Life::Running) {
        _backwards = true;
        _playing = true;
    }
}

void Tween::Kill(bool complete)
{
    if (!IsActive())
        return;
    if (complete) {
        Complete();
        // Callbacks run by Complete may have ended the tween already; going on would fire on-kill
        // twice.
        if (!IsActive())
            return;
    }
    // Set before the hook and the callback, so a Kill from inside on-kill returns at once.
    _life = Life::Killed;
    Killed();
    Fire(_onKill, -1);
}

void Tween::Drop()
{
    if (!IsActive())
        return;
    _life = Life::Dropped;
    Killed();
}

void Tween::Retire(double fraction)
{
    _life = Life::Finished;
    Fire(_onKill, fraction);
}

void Tween::Complete()
{
    if (_completed)
        return;
    if (!std::isfinite(TotalTime())) {
        // Endless: finish the loop under way (or the next, when that one runs backwards)
        // as if it were the last.
        int64_t loop = _started ? LoopStartingAt(std::max(_position - _delay, 0.0)) : 0;
        // A mirrored loop ends at the start value, so one more is added. Yoyo loops of 1 s at
        // position 1.5 are in loop 1, which is mirrored; loop 2 becomes the last and `_loops` is
        // 3.
        if (Mirrored(loop))
            ++loop;
        _loops = static_cast<int>(loop + 1);
    }
    MoveTo(TotalTime(), Pass{}); // not tied to a moment of the frame
}

void Tween::ResetForReplay()
{
    // `_initialized` stays set, so a replay does not run Startup again and keeps the start values.
    _position = 0;
    _started = false;
    _completed = false;
}

// ============================================================================
// Moving along the timeline
// ============================================================================

void Tween::Advance(double frameDelta, double fraction)
{
    if (_life != Life::Running)
        return;
    // Checked before the pause, so a paused tween is dropped too when its target is gone.
    if (!_target.Alive()) {
        Drop();
        return;
    }
    if (!_playing)
        return;
    // The span covers the whole frame and delta just this tween's share: a 0.02 s frame with
    // fraction 0.25 moves it 0.005 s, while callback fractions are still measured against 0.02.
    double span = frameDelta * _timeScale;
    double delta = span * fraction;
    if (!_backwards) {
        // A zero delta still passes before the start, so a tween without delay can start on an
        // empty share of a frame.
        if (_completed || (delta <= 0 && _started))
            return;
        double to = _position + delta;
        Pass pass{true, to, span, 1};
        MoveTo(to, pass);
        if (_life == Life::Running && _completed && _autoKill)
            Retire(pass.Fraction(TotalTime()));
        return;
    }
    bool atStart = !_started || _position <= _delay + Slack;
    if (!atStart) {
        if (delta <= 0)
            return;
        double to = _position - delta;
        // The end is negated to go with direction -1, so that Fraction counts moments at lower
        // positions as later in the frame.
        Pass pass{true, -to, span, -1};
        MoveTo(to, pass);
        if (_life != Life::Running)
            return;
        atStart = _position <= _delay + Slack;
    }
    if (!atStart)
        return;
    // Rewound to the start: it stops there.
    _playing = false;
    double fractionLeft = span > 0 ? std::clamp(delta / span, 0.0, 1.0) : -1;
    Fire(_onRewind, fractionLeft);
    if (_life == Life::Running && _autoKill)
        Retire(fractionLeft);
}

void Tween::MoveTo(double position, const Pass& pass)
{
    // An equal position counts as forward, which lets a tween at 0 start without moving.
    uint64_t serial = ++_serial;
    if (position >= _position)
        MoveForward(position, pass, serial);
    else
        MoveBackward(position, pass, serial);
}

void Tween::MoveForward(double position, const Pass& pass, uint64_t serial)
{
    if (!_started) {
        // Inside the delay just the position moves; nothing is rendered and no callback fires.
        if (position + Slack < _delay) {
            _position = position;
            return;
        }
        if (!_initialized) {
            _initialized = true;
            Startup();
            // Startup can drop the tween, as PunchTween does when its target is gone.
            if (Interrupted(serial))
                return;
        }
        _started = true;
        _position = std::max(_position, _delay);
        if (pass.events) {
            Fire(_onStart, pass.Fraction(_delay));
            if (Interrupted(serial))
                return;
        }
    }
    double total = TotalTime();
    // Snapping to the total within the slack makes the last Render land exactly on the end.
    bool completing = position + Slack >= total;
    if (completing)
        position = total;
    double from = std::max(_position - _delay, 0.0);
    double to = std::max(position - _delay, 0.0);
    if (_duration <= 0) {
        // Subclasses get 0 of 0 here and must show the end value, as PunchTween does.
        Render(0, 0, pass.Shifted(_delay));
        if (Interrupted(serial))
            return;
    } else {
        int64_t first = LoopStartingAt(from);
        int64_t last = LoopStartingAt(to);
        // With loops of 1 s, a move from 0.8 to 2.3 renders 0.8 to 1, then 0 to 1, then 0 to 0.3,
        // so no loop is skipped in a long frame.
        for (int64_t loop = first; loop <= last; ++loop) {
            double base = static_cast<double>(loop) * _duration;
            double a = std::clamp(loop == first ? from - base : 0.0, 0.0, _duration);
            double b = std::clamp(loop == last ? to - base : _duration, 0.0, _duration);
            if (Mirrored(loop))
                Render(_duration - a, _duration - b, pass.Silent());
            else
                Render(a, b, pass.Shifted(_delay + base));
            if (Interrupted(serial))
                return;
            if (loop == last)
                break;
            // Set before the callbacks, so that they see the boundary as the elapsed time.
            _position = _delay + base + _duration;
            if (pass.events) {
                Fire(_onStepComplete, pass.Fraction(_position));
                if (Interrupted(serial))
                    return;
            }
            // A restarting loop needs its content put back to the start; a yoyo loop carries on
            // from where it is.
            if (_loopType == LoopType::Restart)
                RewindLoop();
            else
                ResetMarks();
            if (Interrupted(serial))
                return;
        }
    }
    _position = position;
    if (pass.events) {
        Fire(_onUpdate, pass.Fraction(position));
        if (Interrupted(serial))
            return;
    }
    // The flag keeps a second move to the end from firing these again. The last loop's
    // step-complete belongs here because the loop above breaks before its own.
    if (completing && !_completed) {
        _completed = true;
        if (pass.events) {
            Fire(_onStepComplete, pass.Fraction(total));
            if (Interrupted(serial))
                return;
            Fire(_onComplete, pass.Fraction(total));
        }
    }
}

void Tween::MoveBackward(double position, const Pass& pass, uint64_t serial)
{
    // Cleared so that the tween can complete again after playing forward.
    _completed = false;
    if (!_started) {
        _position = std::max(position, 0.0);
        return;
    }
    // Going back never replays the delay.
    position = std::max(position, _delay);
    double from = _position - _delay;
    double to = position - _delay;
    if (_duration > 0) {
        int64_t first = LoopStartingAt(from);
        int64_t last = LoopStartingAt(to);
        // The forward split in reverse: 2.3 to 0.8 renders 0.3 to 0, then 1 to 0, then 1 to 0.8.
        // Render gets silent passes, and on-update is the one callback fired.
        for (int64_t loop = first; loop >= last; --loop) {
            double base = static_cast<double>(loop) * _duration;
            double a = std::clamp(loop == first ? from - base : _duration, 0.0, _duration);
            double b = std::clamp(loop == last ? to - base : 0.0, 0.0, _duration);
            if (Mirrored(loop))
                Render(_duration - a, _duration - b, pass.Silent());
            else
                Render(a, b, pass.Silent());
            if (Interrupted(serial))
                return;
            if (loop == last)
                break;
            _position = _delay + base;
            if (_loopType == LoopType::Restart)
                FinishLoop();
            else
                ResetMarks();
            if (Interrupted(serial))
                return;
        }
    }
    _position = position;
    if (pass.events)
        Fire(_onUpdate, pass.Fraction(position));
}

int64_t Tween::ClampLoop(int64_t loop) const
{
    if (_loops != Endless)
        loop = std::min<int64_t>(loop, _loops - 1);
    return std::max<int64_t>(loop, 0);
}

// A loop boundary belongs to the loop it starts, so the update that reaches it ends the
// earlier loop; the last loop owns its end.
int64_t Tween::LoopStartingAt(double contentTime) const
{
    // Also keeps a single-loop tween of length 0 away from the division below.
    if (_loops == 1)
        return 0;
    double loops = contentTime / _duration;
    double whole = std::round(loops);
    // With loops of 0.5 s, 1.4999999 is taken as the boundary 1.5 and gives loop 3, where plain
    // flooring would give 2.
    if (std::fabs(contentTime - whole * _duration) <= Slack)
        loops = whole;
    return ClampLoop(static_cast<int64_t>(std::floor(loops)));
}

} // namespace vistrel
