#include "framework/time/SimpleTimerVariable.h"

#include "engine/core/CompositeFormat.h"
#include "engine/core/DateTime.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

SimpleTimerVariable::SimpleTimerVariable(Dispatcher& dispatcher, Scheduler& scheduler)
    : ReactiveVariable_CustomSerialized(dispatcher)
    , _scheduler(scheduler)
{
}

SimpleTimerVariable::SimpleTimerVariable(
    Dispatcher& dispatcher, Scheduler& scheduler, std::string key, int64_t defaultValue)
    : ReactiveVariable_CustomSerialized(dispatcher, std::move(key), defaultValue)
    , _scheduler(scheduler)
{
}

void SimpleTimerVariable::StartWithInitialTime(
    int64_t remainingTime, std::function<void()> onTimerFinishCallback)
{
    _updates.Cancel();
    _remainingTime = remainingTime;
    _startTimerValue = static_cast<int64_t>(std::floor(_scheduler.GetClock().RealTimeSinceStart()));
    _onTimerFinishCallback = std::move(onTimerFinishCallback);
    _counting = true;
    uint64_t start = ++_starts;
    UpdateTimer();
    // Over at once (a length of zero or less), or its callback started another one.
    if (start != _starts || !_counting)
        return;
    // Real time: the countdown measures real time, so its display keeps ticking
    // whatever the game's time scale.
    _updates = _scheduler.Every(
        1.0, [this] { UpdateTimer(); }, TimeKind::Real);
}

void SimpleTimerVariable::StopTimer()
{
    _updates.Cancel();
    _counting = false;
}

double SimpleTimerVariable::RemainingSeconds() const
{
    if (!_counting)
        return 0;
    return std::max(0.0, Remaining());
}

double SimpleTimerVariable::Remaining() const
{
    return static_cast<double>(_startTimerValue) - _scheduler.GetClock().RealTimeSinceStart()
        + static_cast<double>(_remainingTime);
}

void SimpleTimerVariable::UpdateTimer()
{
    double remaining = Remaining();
    if (remaining < 0) {
        uint64_t start = _starts;
        // A copy: the callback may start a new countdown, which replaces it.
        if (std::function<void()> finished = _onTimerFinishCallback)
            finished();
        // A countdown the callback started is left running.
        if (start == _starts)
            StopTimer();
        return;
    }
    TimeSpan left = TimeSpan::FromSeconds(remaining);
    if (left.Days() >= 1)
        _displayValue = std::to_string(left.Days()) + (left.Days() == 1 ? " day" : " days");
    else
        _displayValue
            = Format("{0:D2}:{1:D2}:{2:D2}", {left.Hours(), left.Minutes(), left.Seconds()})
                  .Value();
    OnDisplayValueChanged.Invoke();
}

} // namespace vistrel
