#pragma once
// A calendar date and time of day with millisecond precision and no time zone: a
// reading of either the local clock or the UTC clock, compared only with readings of
// the same clock. TimeSpan is the difference of two of them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vistrel {

class TimeSpan {
public:
    constexpr TimeSpan() = default;
    static constexpr TimeSpan FromMilliseconds(int64_t ms) { return TimeSpan(ms); }
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMinutes(double minutes) { return FromSeconds(minutes * 60.0); }
    static TimeSpan FromHours(double hours) { return FromSeconds(hours * 3600.0); }
    static TimeSpan FromDays(double days) { return FromSeconds(days * 86400.0); }

    constexpr int64_t TotalMilliseconds() const { return _ms; }
    constexpr double TotalSeconds() const { return static_cast<double>(_ms) / 1000.0; }
    constexpr double TotalMinutes() const { return TotalSeconds() / 60.0; }
    constexpr double TotalHours() const { return TotalSeconds() / 3600.0; }
    constexpr double TotalDays() const { return TotalSeconds() / 86400.0; }

    // Whole components, truncated towards zero, as a clock face shows them.
    constexpr int64_t Days() const { return _ms / 86'400'000; }
    constexpr int Hours() const { return static_cast<int>(_ms / 3'600'000 % 24); }
    constexpr int Minutes() const { return static_cast<int>(_ms / 60'000 % 60); }
    constexpr int Seconds() const { return static_cast<int>(_ms / 1000 % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(_ms % 1000); }

    constexpr auto operator<=>(const TimeSpan&) const = default;
    constexpr TimeSpan operator+(TimeSpan other) const { return TimeSpan(_ms + other._ms); }
    constexpr TimeSpan operator-(TimeSpan other) const { return TimeSpan(_ms - other._ms); }
    constexpr TimeSpan operator-() const { return TimeSpan(-_ms); }

private:
    constexpr explicit TimeSpan(int64_t ms)
        : _ms(ms)
    {
    }
    int64_t _ms = 0;
};

enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
public:
    // 0001-01-01 00:00:00.
    constexpr DateTime() = default;
    // Returns nothing for a date or time that does not exist (31 April, 24:00).
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0,
        int minute = 0, int second = 0, int millisecond = 0);
    // Milliseconds since 1970-01-01 00:00:00 on the same clock.
    static DateTime FromUnixMilliseconds(int64_t ms);
    int64_t UnixMilliseconds() const;

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    DayOfWeek WeekDay() const;
    // The same day at 00:00.
    DateTime Date() const;
    // The same moment without its fraction of a second.
    DateTime WholeSeconds() const;
    static int DaysInMonth(int year, int month);

    DateTime AddMilliseconds(int64_t ms) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMinutes(double minutes) const { return AddSeconds(minutes * 60.0); }
    DateTime AddHours(double hours) const { return AddSeconds(hours * 3600.0); }
    DateTime AddDays(double days) const { return AddSeconds(days * 86400.0); }
    DateTime AddMonths(int months) const;

    DateTime operator+(TimeSpan span) const { return AddMilliseconds(span.TotalMilliseconds()); }
    DateTime operator-(TimeSpan span) const { return AddMilliseconds(-span.TotalMilliseconds()); }
    TimeSpan operator-(const DateTime& other) const
    {
        return TimeSpan::FromMilliseconds(_ms - other._ms);
    }
    auto operator<=>(const DateTime&) const = default;

    // "MM/dd/yyyy HH:mm:ss", the culture-invariant general form, without the fraction.
    std::string ToInvariantText() const;
    // Reads that form; a missing time of day reads as 00:00:00. Surrounding blanks are
    // ignored. Anything else, or a date that does not exist, gives nothing.
    static std::optional<DateTime> ParseInvariant(std::string_view text);
    // "yyyy-MM-dd HH:mm:ss.fff", for logs and tests.
    std::string ToIsoText() const;

private:
    explicit constexpr DateTime(int64_t ms)
        : _ms(ms)
    {
    }
    // Milliseconds since 0001-01-01 00:00:00.
    int64_t _ms = 0;
};

} // namespace vistrel
