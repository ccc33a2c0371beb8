/*
 * Turns a time span into badge text by testing days, then hours, and passing the matching key and
 * numbers to EconomyText.
 */
#include "game/economy/TimeLeftText.h"

#include "game/economy/EconomyText.h"

#include <fmt/format.h>

namespace vistrel {

std::string TimeLeftText::Format(TimeSpan left)
{
    if (left.TotalMilliseconds() < 0)
        left = TimeSpan();
    if (left.Days() >= 1)
        return EconomyText::Localize(
            DaysKey, "{0}d {1}h", {FormatArg(left.Days()), FormatArg(left.Hours())});
    // Only spans under a day get here; minutes are dropped, so 5 h 59 min reads "5H".
    if (left.Hours() >= 1)
        return EconomyText::Localize(HoursKey, "{0}H", {FormatArg(left.Hours())});
    return EconomyText::Localize(MinutesKey, "{0}:{1}",
        {FormatArg(fmt::format("{:02}", left.Minutes())),
            FormatArg(fmt::format("{:02}", left.Seconds()))});
}

} // namespace vistrel
