#pragma once
// The countdown of one attempt at a level: started with a number of seconds, it loses
// seconds for wrong taps, pauses, stops, continues after a revive, tells its
// subscribers on every slow tick and commits the seconds that ran down into the level
// record. It measures time with a QM_Timer and adds the level's rules; it draws nothing
// (TimeManagerDisplay does).
//
//     time.Initialize();                    // a new attempt
//     time.ResetTime(210);                  // 03:30 on the clock
//     Subscription s = time.Subscribe([&](bool mistake, int removed) { Check(); });
//     time.RemoveTime(10);                  // a wrong tap
//     time.TrackTime();                     // the seconds spent go into the record

#include "engine/core/CallbackList.h"
#include "engine/core/Scheduler.h"
#include "framework/time/QM_Timer.h"

#include <functional>
#include <memory>
#include <string>

namespace vistrel {

class LevelManager;

class TimeManager {
public:
    explicit TimeManager(Scheduler& scheduler);
    TimeManager(const TimeManager&) = delete;
    TimeManager& operator=(const TimeManager&) = delete;

    // Set in the project configuration; receives the seconds spent. None: not counted.
    LevelManager* levelManager = nullptr;

    // A fresh timer (not started yet) and the tick routine.
    void Initialize();
    void ResetTime(int seconds);
    // After a revive: exactly `seconds` remain and the seconds run so far are kept.
    void Continue(int seconds);
    // A penalty; ignored once the countdown is stopped.
    void RemoveTime(int seconds);
    void Pause();
    void Unpause();
    // While covered (a popup over the game screen) the countdown stands whatever Pause
    // and Unpause said; uncovered, it runs again unless paused or stopped. Kept across
    // attempts: it follows the screen, not the timer.
    void SetCovered(bool covered);
    bool Covered() const { return _covered; }
    // Final for the attempt: the timer pauses, penalties are ignored, ticks end.
    void Stop();
    // Adds the drop of the remaining time since the last commit to the level record.
    void TrackTime();

    int GetRemainingTimeAsInt() const;
    // "mm:ss" (more minute digits past 99 minutes).
    std::string GetRemainingTimeAsString() const;
    // Seconds run in this attempt, revives included.
    float TimePassed() const;
    // Also becomes true when read with no whole second left.
    bool Finished();

    using Handler = std::function<void(bool mistake, int secondsRemoved)>;
    [[nodiscard]] Subscription Subscribe(Handler handler);

    // Seconds granted before the first start.
    static constexpr int DefaultMaxTime = 180;

private:
    void Notify(bool mistake, int secondsRemoved);
    float TimerPassed() const;
    // Pauses or runs the timer as the pause and the cover say together.
    void ApplyPause();

    Scheduler& _scheduler;
    std::unique_ptr<QM_Timer> _timer;
    int _maxTime = DefaultMaxTime;
    bool _finished = false;
    bool _paused = false;
    bool _covered = false;
    float _passedTime = 0;
    CallbackList<bool, int> _onTimeUpdated;
    ScheduleHandle _tickRoutine;
    int _trackedTime = 0;
};

} // namespace vistrel
