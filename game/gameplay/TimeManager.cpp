#include "game/gameplay/TimeManager.h"

#include "engine/core/CompositeFormat.h"
#include "game/levels/LevelManager.h"

#include <cmath>

namespace vistrel {

TimeManager::TimeManager(Scheduler& scheduler)
    : _scheduler(scheduler)
{
}

void TimeManager::Initialize()
{
    _passedTime = 0;
    // A fresh timer runs, as ever, unless a popup is over the screen right now.
    _paused = false;
    _timer = std::make_unique<QM_Timer>(_scheduler);
    ApplyPause();
    // The timer counts in the same slow-tick segment; this only tells the listeners.
    _tickRoutine = _scheduler.EverySlowTick([this] { Notify(false, 0); });
}

void TimeManager::ResetTime(int seconds)
{
    _passedTime = 0;
    _maxTime = seconds;
    _finished = false;
    if (!_timer) {
        _timer = std::make_unique<QM_Timer>(_scheduler);
        ApplyPause();
    }
    _timer->Start();
    _trackedTime = GetRemainingTimeAsInt();
    Notify(false, 0);
}

void TimeManager::Continue(int seconds)
{
    float passed = _passedTime + TimerPassed();
    ResetTime(seconds);
    _passedTime = passed;
}

void TimeManager::RemoveTime(int seconds)
{
    if (_finished)
        return;
    if (_timer)
        _timer->AddTime(seconds);
    Notify(true, seconds);
}

void TimeManager::Pause()
{
    if (!_timer)
        return;
    _paused = true;
    ApplyPause();
}

void TimeManager::Unpause()
{
    if (!_timer)
        return;
    _paused = false;
    ApplyPause();
}

void TimeManager::SetCovered(bool covered)
{
    _covered = covered;
    ApplyPause();
}

void TimeManager::ApplyPause()
{
    if (!_timer)
        return;
    if (_paused || _covered)
        _timer->Pause();
    // A stopped countdown is over for the attempt: a screen that paused it on the way
    // (the leave-level question) must not set it running again as it closes.
    else if (!_finished)
        _timer->Unpause();
}

void TimeManager::Stop()
{
    Pause();
    _finished = true;
    _tickRoutine.Cancel();
}

void TimeManager::TrackTime()
{
    int remaining = GetRemainingTimeAsInt();
    if (levelManager)
        levelManager->IncreaseSecondCount(_trackedTime - remaining);
    _trackedTime = remaining;
}

float TimeManager::TimerPassed() const
{
    return _timer ? static_cast<float>(_timer->TimePassed()) : 0.0f;
}

int TimeManager::GetRemainingTimeAsInt() const
{
    // Single precision on purpose: the countdown has always rounded this way.
    float left = static_cast<float>(_maxTime) - TimerPassed();
    if (!std::isfinite(left) || left <= 0)
        return 0;
    return static_cast<int>(std::trunc(left));
}

std::string TimeManager::GetRemainingTimeAsString() const
{
    int seconds = GetRemainingTimeAsInt();
    // Two minute digits are zero-padded exactly when fewer than ten minutes remain.
    Result<std::string> text = Format("{0:D2}:{1:D2}", {seconds / 60, seconds % 60});
    return text ? *text : std::string("00:00");
}

float TimeManager::TimePassed() const
{
    return _passedTime + TimerPassed();
}

bool TimeManager::Finished()
{
    if (GetRemainingTimeAsInt() <= 0)
        _finished = true;
    return _finished;
}

Subscription TimeManager::Subscribe(Handler handler)
{
    return _onTimeUpdated.Subscribe(std::move(handler));
}

void TimeManager::Notify(bool mistake, int secondsRemoved)
{
    _onTimeUpdated.Invoke(mistake, secondsRemoved);
}

} // namespace vistrel
