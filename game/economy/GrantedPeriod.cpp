#include "game/economy/GrantedPeriod.h"

#include "framework/variables/DateTimeVariable.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

DateTime GrantedPeriod::Expiry(DateTimeVariable& expireDate, DateTime now, TimeSpan longest)
{
    const DateTime latest = now + longest;
    if (expireDate.Value() > latest)
        expireDate.SetValue(latest);
    return expireDate.Value();
}

void GrantedPeriod::Grant(
    DateTimeVariable& expireDate, DateTime now, TimeSpan longest, float minutes)
{
    // No stretch outlasts the longest grant, so neither can a grant; limiting it first
    // also keeps a wild amount from overflowing the date arithmetic.
    // A grant never shortens a running stretch.
    if (!std::isfinite(minutes) || minutes <= 0)
        return;
    const double granted = std::min(double{minutes}, longest.TotalMinutes());
    const DateTime expiry = Expiry(expireDate, now, longest);
    const DateTime base = expiry < now ? now : expiry;
    expireDate.SetValue(std::min(base.AddMinutes(granted), now + longest));
}

} // namespace vistrel
