#pragma once
// The local time the lives' stamps are taken and judged on: the device's local clock,
// except that it never runs backwards. A clock set back is not believed: time goes on
// from the latest moment seen, at the pace of real time, until the device clock passes
// that moment again. The latest moment is kept in a persistent variable, so a clock set
// back while the game was closed is not believed either. A clock moved ahead is: nothing
// tells it from time that really passed.
//
//     SteadyLocalClock now(clock, lastSeen);
//     now.Resume();                 // once the saved game is in
//     stamp.SetValue(now.Now());
//     now.Keep();                   // saved with the stamp

#include "engine/core/DateTime.h"

#include <optional>

namespace vistrel {

class Clock;
class DateTimeVariable;

class SteadyLocalClock {
public:
    SteadyLocalClock(const Clock& clock, DateTimeVariable& lastSeen);
    SteadyLocalClock(const SteadyLocalClock&) = delete;
    SteadyLocalClock& operator=(const SteadyLocalClock&) = delete;

    // Never earlier than an earlier answer, nor than the kept moment.
    DateTime Now() const;
    // Goes on from the kept moment, or from `latestKnown` when that is later: for a save
    // from before the moment was kept, its latest stamp is the latest moment known.
    void Resume(DateTime latestKnown = {});
    // Keeps Now() as the latest moment seen.
    void Keep();

private:
    const Clock& _clock;
    DateTimeVariable& _lastSeen;
    // Now() is the anchor plus the real time since it was set, or the device clock when
    // that is later, which then becomes the anchor. Unset until the first answer.
    mutable std::optional<DateTime> _anchor;
    mutable double _anchorRealTime = 0;
};

} // namespace vistrel
