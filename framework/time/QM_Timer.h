#pragma once
// A pausable stopwatch that counts running seconds in coarse steps: every slow tick of
// the scheduler (1/7 s unless configured otherwise) it adds the tick interval, not the
// time that really passed, so it lags real time when ticks are missed (long frames,
// the app in the background). The level countdown is built on it. Nothing persists.
//
//     QM_Timer timer(scheduler);
//     timer.Start();
//     timer.Pause();   timer.AddTime(-10);   timer.Unpause();
//     double left = limit - timer.TimePassed();

#include "engine/core/Scheduler.h"

namespace vistrel {

class QM_Timer {
public:
    explicit QM_Timer(Scheduler& scheduler);
    QM_Timer(const QM_Timer&) = delete;
    QM_Timer& operator=(const QM_Timer&) = delete;

    // Restarts counting from 0. Pausing is left as it was.
    void Start();
    // Stops counting; TimePassed keeps its value.
    void Stop();
    void Pause() { _paused = true; }
    void Unpause() { _paused = false; }
    // Back to 0; counting goes on.
    void Reset() { _timePassed = 0; }
    // Any sign; also while paused or stopped.
    void AddTime(double seconds) { _timePassed += seconds; }

    bool Started() const { return _started; }
    bool Paused() const { return _paused; }
    // Real time since start at the last Start.
    double StartedAt() const { return _startedAt; }
    double TimePassed() const { return _timePassed; }

private:
    Scheduler& _scheduler;
    bool _started = false;
    bool _paused = false;
    double _startedAt = 0;
    double _timePassed = 0;
    ScheduleHandle _routine;
};

} // namespace vistrel
