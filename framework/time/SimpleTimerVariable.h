#pragma once
// A countdown with a display text updated once a second ("01:05:09", "3 days") and a
// callback when it runs out; the lives and journey countdowns use it. The countdown
// itself is not stored: its owner keeps the deadline in a DateTimeVariable and starts a
// new countdown for the seconds left after a restart. As a persistent variable it
// holds a 64-bit integer that stays at its default.
//
//     timer.StartWithInitialTime(secondsLeft, [this] { _restart = scheduler.AtEndOfFrame(...); });
//     Subscription s = timer.OnDisplayValueChanged.Subscribe([&] {
//     label.SetText(timer.DisplayValue()); });
//
// The start time drops its fraction of a second and updates come once a second, so
// the callback comes up to a second before or after the exact deadline.

#include "framework/variables/ReactiveVariable_CustomSerialized.h"

#include "engine/core/Scheduler.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vistrel {

class SimpleTimerVariable
    : public ReactiveVariable_CustomSerialized<int64_t, CustomSerializer_Long> {
public:
    SimpleTimerVariable(Dispatcher& dispatcher, Scheduler& scheduler);
    SimpleTimerVariable(
        Dispatcher& dispatcher, Scheduler& scheduler, std::string key, int64_t defaultValue = 0);

    // (Re)starts the countdown for `remainingTime` seconds; replaces any running one
    // and its callback. Updates at once, then every second of real time.
    virtual void StartWithInitialTime(
        int64_t remainingTime, std::function<void()> onTimerFinishCallback);
    // Ends the updates; the display text keeps its last value.
    virtual void StopTimer();
    // One update: the finish callback once the time is up (the display then stays as
    // it was), otherwise a new display text and OnDisplayValueChanged.
    virtual void UpdateTimer();

    std::string DisplayValue() const override { return _displayValue; }
    // Between a start and the finish or StopTimer.
    bool Running() const { return _counting; }
    // Seconds left of the running countdown, as the next update will count them; 0 when
    // none runs.
    double RemainingSeconds() const;

private:
    // Below 0 once the time is up.
    double Remaining() const;

    Scheduler& _scheduler;
    int64_t _remainingTime = 0;
    int64_t _startTimerValue = 0;
    std::string _displayValue;
    std::function<void()> _onTimerFinishCallback;
    bool _counting = false;
    // Counts starts, so an update can tell that its callback started a new countdown.
    uint64_t _starts = 0;
    ScheduleHandle _updates;
};

} // namespace vistrel
