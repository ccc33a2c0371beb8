/*
 * Counts elapsed seconds by adding one interval for each slow tick that arrives unpaused.
 */
#include "framework/time/QM_Timer.h"

namespace vistrel {

QM_Timer::QM_Timer(Scheduler& scheduler)
    : _scheduler(scheduler)
{
}

void QM_Timer::Start()
{
    // Cancels the earlier routine first, so a restart cannot leave two adding time.
    Stop();
    _started = true;
    _startedAt = _scheduler.GetClock().RealTimeSinceStart();
    _timePassed = 0;
    _routine = _scheduler.EverySlowTick([this] {
        if (!_paused)
            _timePassed += _scheduler.SlowTickInterval();
    });
}

void QM_Timer::Stop()
{
    _routine.Cancel();
    _started = false;
}

} // namespace vistrel
