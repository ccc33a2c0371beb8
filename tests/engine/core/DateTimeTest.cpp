/*
 * Pins down the text forms, calendar arithmetic and truncation rules of DateTime and TimeSpan,
 * then the clocks that hand them out. Most clock tests drive a ManualClock by hand, so time moves
 * only when Advance is called and exact values can be expected. The last test reads the system's
 * own clock and can therefore check only bounds.
 */
#include "engine/core/DateTime.h"
#include "engine/core/Clock.h"

#include <gtest/gtest.h>

using namespace vistrel;

TEST(DateTimeTest, InvariantTextDropsTheFraction)
{
    DateTime t = *DateTime::FromParts(2024, 3, 5, 14, 7, 9, 750);
    EXPECT_EQ(t.ToInvariantText(), "03/05/2024 14:07:09");
    // The 750 ms are lost in the text, so the round trip equals the original only after
    // WholeSeconds.
    EXPECT_EQ(*DateTime::ParseInvariant(t.ToInvariantText()), t.WholeSeconds());
}

TEST(DateTimeTest, ParsesTheInvariantFormAndRejectsAnythingElse)
{
    struct Case {
        const char* text;
        const char* iso; // nullptr: refused
    };
    // Blanks around the text and single-digit month, day and hour are accepted, and a date alone
    // means midnight. A time must have its seconds, and nothing may follow them.
    const Case cases[] = {
        {"03/05/2024 14:07:09", "2024-03-05 14:07:09.000"},
        {"  12/31/1999 23:59:59 ", "1999-12-31 23:59:59.000"},
        {"3/5/2024 4:07:09", "2024-03-05 04:07:09.000"},
        {"02/29/2024", "2024-02-29 00:00:00.000"},
        {"02/29/2023 00:00:00", nullptr},
        {"13/01/2024 00:00:00", nullptr},
        {"01/01/2024 24:00:00", nullptr},
        {"2024-03-05 14:07:09", nullptr},
        {"03/05/2024 14:07", nullptr},
        {"03/05/2024 14:07:09 PM", nullptr},
        {"", nullptr},
        {"garbage", nullptr},
    };
    for (const Case& c : cases) {
        auto parsed = DateTime::ParseInvariant(c.text);
        if (c.iso == nullptr) {
            EXPECT_FALSE(parsed.has_value()) << c.text;
        } else {
            ASSERT_TRUE(parsed.has_value()) << c.text;
            EXPECT_EQ(parsed->ToIsoText(), c.iso) << c.text;
        }
    }
}

TEST(DateTimeTest, CalendarArithmetic)
{
    DateTime t = *DateTime::FromParts(2024, 1, 31, 10, 30);
    // February has no 31st, so the day is clamped to the month's last, the 29th in a leap year.
    EXPECT_EQ(t.AddMonths(1).ToIsoText(), "2024-02-29 10:30:00.000");
    EXPECT_EQ(t.AddDays(1).ToIsoText(), "2024-02-01 10:30:00.000");
    EXPECT_EQ(t.AddMinutes(-31).ToIsoText(), "2024-01-31 09:59:00.000");
    EXPECT_EQ(t.Date().ToIsoText(), "2024-01-31 00:00:00.000");
    EXPECT_EQ(t.WeekDay(), DayOfWeek::Wednesday);
    EXPECT_EQ(DateTime::DaysInMonth(2023, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DateTime::FromUnixMilliseconds(0).ToIsoText(), "1970-01-01 00:00:00.000");
    // One millisecond before the epoch must borrow from the day before; rounding toward zero would
    // give 1970 again.
    EXPECT_EQ(DateTime::FromUnixMilliseconds(-1).ToIsoText(), "1969-12-31 23:59:59.999");
}

TEST(DateTimeTest, TimeSpanComponentsTruncate)
{
    // The span is 1 day 01:05:09.999. Each component is what the larger ones leave over, and the
    // 999 ms do not round the seconds up to 10.
    TimeSpan span
        = *DateTime::FromParts(2024, 1, 2, 1, 5, 9, 999) - *DateTime::FromParts(2024, 1, 1);
    EXPECT_EQ(span.Days(), 1);
    EXPECT_EQ(span.Hours(), 1);
    EXPECT_EQ(span.Minutes(), 5);
    EXPECT_EQ(span.Seconds(), 9);
    EXPECT_DOUBLE_EQ(TimeSpan::FromMinutes(1.5).TotalSeconds(), 90.0);
}

TEST(ClockTest, ManualClockMovesRealAndWallTimeTogether)
{
    ManualClock clock;
    DateTime start = clock.LocalNow();
    // A frame is 16.67 ms. Wall time kept in whole milliseconds per step would reach only 9,600
    // after 600 steps, so the fractions must carry over.
    for (int i = 0; i < 600; ++i)
        clock.Advance(1.0 / 60.0);
    EXPECT_NEAR(clock.RealTimeSinceStart(), 10.0, 1e-9);
    EXPECT_EQ((clock.LocalNow() - start).TotalMilliseconds(), 10'000);
    EXPECT_EQ(clock.LocalNow() - clock.UtcNow(), TimeSpan::FromHours(2));
    EXPECT_EQ(clock.Today(), start.Date());

    clock.SetLocalNow(*DateTime::FromParts(2030, 1, 1));
    clock.Advance(1.0);
    EXPECT_EQ(clock.LocalNow().ToIsoText(), "2030-01-01 00:00:01.000");
}

TEST(ClockTest, AShiftedClockMovesOnlyTheWallClocks)
{
    ManualClock source;
    // Advanced before the shifted clock exists, yet counted below: 3.0 + 0.5 = 3.5, so elapsed
    // time is the source's and does not start at construction.
    source.Advance(3.0);
    ShiftedClock shifted(source, -TimeSpan::FromHours(26));
    source.Advance(0.5);
    EXPECT_EQ(shifted.LocalNow(), source.LocalNow() - TimeSpan::FromHours(26));
    EXPECT_EQ(shifted.UtcNow(), source.UtcNow() - TimeSpan::FromHours(26));
    EXPECT_EQ(shifted.Today(), (source.LocalNow() - TimeSpan::FromHours(26)).Date());
    EXPECT_DOUBLE_EQ(shifted.RealTimeSinceStart(), 3.5);
    EXPECT_DOUBLE_EQ(shifted.MachineTimeSinceStart(), 3.5);
}

TEST(ClockTest, FrameTimeIsSampledAndClampedPerFrame)
{
    ManualClock clock;
    clock.BeginFrame();
    clock.Advance(0.02);
    clock.BeginFrame();
    EXPECT_EQ(clock.FrameNumber(), 2);
    EXPECT_NEAR(clock.FrameDelta(), 0.02, 1e-12);
    // The real delta reports the whole five seconds, while the game's delta stops at the maximum.
    clock.Advance(5.0);
    clock.BeginFrame();
    EXPECT_NEAR(clock.RealFrameDelta(), 5.0, 1e-12);
    EXPECT_NEAR(clock.FrameDelta(), Clock::MaximumFrameDelta, 1e-12);
    clock.SetTimeScale(0.5);
    clock.Advance(0.1);
    clock.BeginFrame();
    EXPECT_NEAR(clock.FrameDelta(), 0.05, 1e-12);
}

TEST(ClockTest, SystemClockAgreesWithItself)
{
    SystemClock clock;
    EXPECT_GE(clock.RealTimeSinceStart(), 0.0);
    TimeSpan offset = clock.LocalNow() - clock.UtcNow();
    // Time zones reach 14 hours from UTC; the bound leaves room for the two separate reads.
    EXPECT_LE(std::abs(offset.TotalHours()), 15.0);
    EXPECT_GE(clock.UtcNow().Year(), 2024);
}
