#include "game/economy/SteadyLocalClock.h"

#include "engine/core/Clock.h"
#include "framework/variables/DateTimeVariable.h"

#include <algorithm>

namespace vistrel {

SteadyLocalClock::SteadyLocalClock(const Clock& clock, DateTimeVariable& lastSeen)
    : _clock(clock)
    , _lastSeen(lastSeen)
{
}

DateTime SteadyLocalClock::Now() const
{
    const double realTime = _clock.RealTimeSinceStart();
    const DateTime device = _clock.LocalNow();
    // Carried from a fixed anchor rather than from the last answer, so that asking often
    // piles up no rounding.
    const DateTime carried = _anchor ? *_anchor + TimeSpan::FromSeconds(realTime - _anchorRealTime)
                                     : _lastSeen.Value();
    if (_anchor && carried >= device)
        return carried;
    _anchor = std::max(carried, device);
    _anchorRealTime = realTime;
    return *_anchor;
}

void SteadyLocalClock::Resume(DateTime latestKnown)
{
    const DateTime from = std::max({Now(), _lastSeen.Value(), latestKnown});
    _anchor = from;
    _anchorRealTime = _clock.RealTimeSinceStart();
}

void SteadyLocalClock::Keep()
{
    const DateTime now = Now();
    if (now > _lastSeen.Value())
        _lastSeen.SetValue(now);
}

} // namespace vistrel
