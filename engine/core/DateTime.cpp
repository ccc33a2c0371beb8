/*
 * Does calendar arithmetic on one count of milliseconds since 0001-01-01 00:00:00. Date fields are
 * worked out on demand by shifting the day count to the Unix epoch for std::chrono, and clock
 * fields come from the remainder within the day. FromParts is the checked way back from fields to
 * the count; AddMonths and ParseInvariant go through it, so they share its rules on which dates
 * exist. The methods return new values and leave the object as it was.
 */
#include "engine/core/DateTime.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace vistrel {

namespace {

constexpr int64_t MsPerDay = 86'400'000;
// Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr int64_t DaysToUnixEpoch = 719'162;

// Plain division truncates towards zero, which would put -1 ms in day 0. Stepping down when there
// is a remainder and the signs differ gives day -1.
int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::chrono::year_month_day Civil(int64_t ms)
{
    // sys_days counts from 1970-01-01, so day 719162 must become 0 first.
    auto days = std::chrono::sys_days(std::chrono::days(FloorDiv(ms, MsPerDay) - DaysToUnixEpoch));
    return std::chrono::year_month_day(days);
}

// Stays within 0 to 86399999 even for a negative count, because FloorDiv rounds down: -1 gives
// 86399999.
int64_t MsOfDay(int64_t ms)
{
    return ms - FloorDiv(ms, MsPerDay) * MsPerDay;
}

int64_t RoundToMs(double seconds)
{
    // Rounds to the nearest millisecond, so a product that lands just under a whole number is not
    // cut to the one before.
    return static_cast<int64_t>(std::llround(seconds * 1000.0));
}

} // namespace

TimeSpan TimeSpan::FromSeconds(double seconds)
{
    return TimeSpan(RoundToMs(seconds));
}

std::optional<DateTime> DateTime::FromParts(
    int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    using namespace std::chrono;
    year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
        std::chrono::day(static_cast<unsigned>(day))};
    // ok() catches days past the end of the month, such as 31 April. The year limits are this
    // class's own: std::chrono would take year 0 or 10000.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || !ymd.ok())
        return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59
        || millisecond < 0 || millisecond > 999)
        return std::nullopt;
    int64_t days = sys_days(ymd).time_since_epoch().count() + DaysToUnixEpoch;
    int64_t ms = days * MsPerDay + ((hour * 60LL + minute) * 60LL + second) * 1000LL + millisecond;
    return DateTime(ms);
}

DateTime DateTime::FromUnixMilliseconds(int64_t ms)
{
    return DateTime(ms + DaysToUnixEpoch * MsPerDay);
}

int64_t DateTime::UnixMilliseconds() const
{
    return _ms - DaysToUnixEpoch * MsPerDay;
}

int DateTime::Year() const
{
    return static_cast<int>(Civil(_ms).year());
}
int DateTime::Month() const
{
    // std::chrono::month converts to unsigned only, hence the two casts.
    return static_cast<int>(static_cast<unsigned>(Civil(_ms).month()));
}
int DateTime::Day() const
{
    return static_cast<int>(static_cast<unsigned>(Civil(_ms).day()));
}
int DateTime::Hour() const
{
    return static_cast<int>(MsOfDay(_ms) / 3'600'000);
}
int DateTime::Minute() const
{
    // 04:07:09 is 14829000 ms into the day, which is 247 whole minutes, and 247 % 60 leaves 7.
    return static_cast<int>(MsOfDay(_ms) / 60'000 % 60);
}
int DateTime::Second() const
{
    return static_cast<int>(MsOfDay(_ms) / 1000 % 60);
}
int DateTime::Millisecond() const
{
    return static_cast<int>(MsOfDay(_ms) % 1000);
}

// The added 1 lines day 0 up with Monday, which is 1 in DayOfWeek. 1970-01-01 is day 719162, and
// 719163 % 7 is 4, a Thursday.
DayOfWeek DateTime::WeekDay() const
{
    // 0001-01-01 was a Monday.
    return static_cast<DayOfWeek>((FloorDiv(_ms, MsPerDay) + 1) % 7);
}

DateTime DateTime::Date() const
{
    return DateTime(FloorDiv(_ms, MsPerDay) * MsPerDay);
}

DateTime DateTime::WholeSeconds() const
{
    return DateTime(FloorDiv(_ms, 1000) * 1000);
}

int DateTime::DaysInMonth(int year, int month)
{
    using namespace std::chrono;
    auto last = year_month_day_last(
        std::chrono::year(year), month_day_last(std::chrono::month(static_cast<unsigned>(month))));
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

DateTime DateTime::AddMilliseconds(int64_t ms) const
{
    return DateTime(_ms + ms);
}

DateTime DateTime::AddSeconds(double seconds) const
{
    return DateTime(_ms + RoundToMs(seconds));
}

DateTime DateTime::AddMonths(int months) const
{
    // Counting months from zero lets the division carry over the year end: December 2023 plus 2 is
    // 24289, which splits into year 2024 and remainder 1, February.
    int total = Year() * 12 + (Month() - 1) + months;
    int year = total / 12;
    int month = total % 12 + 1;
    // Clamps to the target month, so 31 January plus one month is 28 or 29 February. Going back a
    // month then does not restore the 31st.
    int day = std::min(Day(), DaysInMonth(year, month));
    auto date = FromParts(year, month, day);
    // A result past year 9999 leaves the date unchanged.
    if (!date)
        return *this;
    return DateTime(date->_ms + MsOfDay(_ms));
}

std::string DateTime::ToInvariantText() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", Month(), Day(), Year(),
        Hour(), Minute(), Second());
    return text;
}

std::string DateTime::ToIsoText() const
{
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", Year(), Month(), Day(),
        Hour(), Minute(), Second(), Millisecond());
    return text;
}

std::optional<DateTime> DateTime::ParseInvariant(std::string_view text)
{
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);

    // Reads 1 to maxDigits digits followed by the expected separator (or the end).
    auto number = [&](int maxDigits, char separator, int& out) {
        size_t digits = 0;
        while (digits < text.size() && digits < static_cast<size_t>(maxDigits)
            && text[digits] >= '0' && text[digits] <= '9')
            ++digits;
        if (digits == 0)
            return false;
        // At most four digits get this far, so the value fits an int.
        std::from_chars(text.data(), text.data() + digits, out);
        text.remove_prefix(digits);
        if (separator == '\0')
            return text.empty();
        if (text.empty() || text.front() != separator)
            return false;
        text.remove_prefix(1);
        return true;
    };

    // number eats the text from the front, so the calls must follow the order of the fields.
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!number(2, '/', month) || !number(2, '/', day))
        return std::nullopt;
    // With the ends trimmed, a blank left here means that a time must follow the year; without one
    // the year must end the text.
    bool hasTime = text.find(' ') != std::string_view::npos;
    if (!number(4, hasTime ? ' ' : '\0', year))
        return std::nullopt;
    if (hasTime) {
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        if (!number(2, ':', hour) || !number(2, ':', minute) || !number(2, '\0', second))
            return std::nullopt;
    }
    return FromParts(year, month, day, hour, minute, second);
}

} // namespace vistrel
