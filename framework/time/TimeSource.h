#pragma once
// Where the game reads the time: the device's clocks, never a server's, so moving the
// device clock moves every wall-clock deadline with it. A stored date-time keeps whole
// seconds and no time-zone mark, so compare it only with the form it was taken from:
// lives, hints, gifts and the journey use local time; start-up bookkeeping uses UTC;
// the daily challenge uses today's date.
//
//     lastGift.SetValue(time.Now(WallClock::Local));
//     if (time.Now(WallClock::Local) >= deadline.Value()) ...

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"

namespace vistrel {

enum class WallClock {
    // Local date and time.
    Local,
    // UTC date and time.
    Utc,
    // The local date at 00:00.
    LocalDate,
};

class TimeSource {
public:
    explicit TimeSource(const Clock& clock)
        : _clock(clock)
    {
    }

    DateTime Now(WallClock form) const
    {
        switch (form) {
        case WallClock::Utc:
            return _clock.UtcNow();
        case WallClock::LocalDate:
            return _clock.Today();
        case WallClock::Local:
            break;
        }
        return _clock.LocalNow();
    }
    DateTime LocalNow() const { return _clock.LocalNow(); }
    DateTime UtcNow() const { return _clock.UtcNow(); }
    DateTime Today() const { return _clock.Today(); }
    // Seconds since the app started; what countdowns and stopwatches measure.
    double RealTimeSinceStart() const { return _clock.RealTimeSinceStart(); }

private:
    const Clock& _clock;
};

} // namespace vistrel
