#pragma once
// A stretch of time the player is granted in minutes (free hints, infinite lives), kept
// as the moment it ends. Grants extend a running stretch or start one from now, and no
// stretch reaches further ahead than the longest grant: a stored end beyond that came
// from a damaged save or a clock set back, and is brought back and saved.
//
//     DateTime end = GrantedPeriod::Expiry(freeHintExpireDate, clock.LocalNow(), longest);
//     GrantedPeriod::Grant(freeHintExpireDate, clock.LocalNow(), longest, 15);

#include "engine/core/DateTime.h"

namespace vistrel {

class DateTimeVariable;

class GrantedPeriod {
public:
    // The stored end, at most `longest` from `now`.
    static DateTime Expiry(DateTimeVariable& expireDate, DateTime now, TimeSpan longest);
    // `minutes` more; no more than none, or a NaN or infinite amount, grants nothing.
    static void Grant(DateTimeVariable& expireDate, DateTime now, TimeSpan longest, float minutes);
};

} // namespace vistrel
