#pragma once
// The time left of a running period as the game's badges show it, in the player's
// language: days and hours from a day on ("1d 5h"), hours from an hour on ("5H"), else
// minutes and seconds ("07:05"). Each form is a string-table key; without localization
// the English forms are used. It only writes the text; the owner of the period decides
// whether it runs.
//
//     label.SetText(TimeLeftText::Format(expiry - clock.LocalNow()));

#include "engine/core/DateTime.h"

#include <string>
#include <string_view>

namespace vistrel {

class TimeLeftText {
public:
    // {0} days, {1} hours past them.
    static constexpr std::string_view DaysKey = "time_left_days_hours";
    // {0} hours.
    static constexpr std::string_view HoursKey = "time_left_hours";
    // {0} minutes, {1} seconds, each two digits.
    static constexpr std::string_view MinutesKey = "time_left_minutes_seconds";

    // Whole units, truncated; nothing left (or less) reads as 00:00.
    static std::string Format(TimeSpan left);
};

} // namespace vistrel
