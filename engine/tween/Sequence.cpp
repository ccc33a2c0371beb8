/*
 * Plays a list of steps, tweens and callbacks with start times, as the content of one tween.
 * Building calls store steps and stretch `_duration` to cover them. The base class turns frame
 * time into content time and calls Render, which moves the adopted tweens through their own
 * MoveTo; the loop hooks rewind, finish or re-arm the steps at loop boundaries. An adopted tween
 * is Nested, so its own Advance does nothing and the sequence is its clock.
 */
#include "engine/tween/Sequence.h"

#include "engine/tween/TweenEngine.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

// The same slack as a tween's own timing: a step starts in the update that reaches its
// start time give or take float rounding.
constexpr double Slack = 1e-6;

} // namespace

Sequence::Sequence(TweenEngine& engine)
    : Tween(engine, TweenTarget(), 0)
{
    // The base class starts with the default easing, which would apply to the timeline as a whole.
    SetEase(Ease::Linear);
}

bool Sequence::Append(const std::shared_ptr<Tween>& tween)
{
    return Adopt(tween, _duration);
}

bool Sequence::Join(const std::shared_ptr<Tween>& tween)
{
    // `_lastStart` moves with tweens alone: after a 1 s tween at 0 and an interval of 2 s, a
    // joined tween still starts at 0.
    return Adopt(tween, _lastStart);
}

bool Sequence::Insert(double time, const std::shared_ptr<Tween>& tween)
{
    return Adopt(tween, std::max(time, 0.0));
}

void Sequence::AppendInterval(double seconds)
{
    _duration += std::max(seconds, 0.0);
}

void Sequence::AppendCallback(Callback callback)
{
    InsertCallback(_duration, std::move(callback));
}

void Sequence::InsertCallback(double time, Callback callback)
{
    time = std::max(time, 0.0);
    _steps.push_back({nullptr, std::move(callback), time, false});
    _duration = std::max(_duration, time);
}

bool Sequence::Adopt(const std::shared_ptr<Tween>& tween, double start)
{
    // These checks come before any change, so a refusal leaves both the tween and the sequence as
    // they were.
    if (!tween || tween.get() == this || &tween->_engine != &Engine()
        || tween->_life != Life::Running || !IsActive())
        return false;
    // A sequence inside itself would never end.
    if (auto* inner = dynamic_cast<Sequence*>(tween.get()); inner && inner->Contains(this))
        return false;
    tween->_life = Life::Nested;
    tween->_playing = true;
    tween->_backwards = false;
    // An endless tween has an infinite TotalTime, which would make `_duration` infinite below.
    if (tween->_loops == Endless)
        tween->_loops = 1;
    _steps.push_back({tween, nullptr, start, false});
    _lastStart = start;
    // TotalTime includes the delay: start 1, delay 0.5 and two loops of 1 s end at 3.5.
    _duration = std::max(_duration, start + tween->TotalTime());
    return true;
}

bool Sequence::Contains(const Tween* tween) const
{
    for (const Step& step : _steps) {
        if (!step.tween)
            continue;
        if (step.tween.get() == tween)
            return true;
        if (auto* inner = dynamic_cast<const Sequence*>(step.tween.get());
            inner && inner->Contains(tween))
            return true;
    }
    return false;
}

bool Sequence::Involves(const void* target) const
{
    if (Tween::Involves(target))
        return true;
    return std::any_of(_steps.begin(), _steps.end(), [&](const Step& step) {
        return step.tween && !step.tween->Dead() && step.tween->Involves(target);
    });
}

bool Sequence::OwnedBy(const void* owner) const
{
    if (Tween::OwnedBy(owner))
        return true;
    return std::any_of(_steps.begin(), _steps.end(), [&](const Step& step) {
        return step.tween && !step.tween->Dead() && step.tween->OwnedBy(owner);
    });
}

double Sequence::EasedTime(double time) const
{
    if (_duration <= 0 || (!_curve && _ease == Ease::Linear))
        return time;
    // With a curve that gives 0.25 at half way, a 4 s sequence shows second 1 at time 2.
    return EasedProgress(static_cast<float>(time / _duration)) * _duration;
}

void Sequence::Render(double from, double to, const Pass& pass)
{
    from = EasedTime(from);
    to = EasedTime(to);
    uint64_t serial = _serial;
    // Steps are visited by index: a callback may add steps or kill the sequence.
    if (to >= from) {
        for (size_t i = 0; i < _steps.size(); ++i) {
            double start = _steps[i].start;
            if (!_steps[i].tween) {
                if (_steps[i].fired || to + Slack < start)
                    continue;
                // Marked before the call, so a callback that moves the sequence can't set itself
                // off again. A silent pass marks the step without calling it.
                _steps[i].fired = true;
                if (pass.events) {
                    // A copy, because a callback that adds steps can reallocate `_steps` while it
                    // runs.
                    Callback call = _steps[i].callback;
                    Engine().Invoke(call, pass.Fraction(start));
                    if (Interrupted(serial))
                        return;
                }
                continue;
            }
            std::shared_ptr<Tween> tween = _steps[i].tween;
            if (tween->Dead() || to - start + Slack < 0)
                continue;
            double local = std::clamp(to - start, 0.0, tween->TotalTime());
            // A finished step is left alone, or it would write its end value again over other
            // steps on the same property.
            if (tween->_completed && local >= tween->_position)
                continue;
            tween->MoveTo(local, pass.Shifted(start));
            if (Interrupted(serial))
                return;
        }
        return;
    }
    // Last to first, so the earliest step on a property has the final word. Callback steps are
    // skipped in this direction.
    for (size_t i = _steps.size(); i-- > 0;) {
        std::shared_ptr<Tween> tween = _steps[i].tween;
        if (!tween || tween->Dead() || !tween->_started)
            continue;
        double local = std::clamp(to - _steps[i].start, 0.0, tween->TotalTime());
        if (local < tween->_position)
            tween->MoveTo(local, pass.Silent());
        if (Interrupted(serial))
            return;
    }
}

void Sequence::RewindLoop()
{
    // Last to first, so a property animated by several steps ends at its first start.
    for (size_t i = _steps.size(); i-- > 0;) {
        _steps[i].fired = false;
        std::shared_ptr<Tween> tween = _steps[i].tween;
        if (!tween || tween->Dead() || !tween->_initialized)
            continue;
        // This stops at the end of the tween's delay and shows its start value; the reset then
        // puts the delay back in front.
        if (tween->_started)
            tween->MoveTo(0, Pass{false});
        tween->ResetForReplay();
    }
}

void Sequence::FinishLoop()
{
    for (Step& step : _steps) {
        step.fired = true;
        if (step.tween && !step.tween->Dead())
            step.tween->MoveTo(step.tween->TotalTime(), Pass{false});
    }
}

void Sequence::ResetMarks()
{
    for (Step& step : _steps)
        step.fired = false;
}

void Sequence::ResetForReplay()
{
    Tween::ResetForReplay();
    for (Step& step : _steps) {
        step.fired = false;
        if (step.tween)
            step.tween->ResetForReplay();
    }
}

void Sequence::Killed()
{
    for (Step& step : _steps) {
        if (step.tween && step.tween->IsActive()) {
            // Set directly instead of through Kill, so the held tween's on-kill is not fired here.
            step.tween->_life = Life::Killed;
            step.tween->Killed();
        }
    }
}

} // namespace vistrel
