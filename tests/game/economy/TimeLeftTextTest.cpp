// The time left of a period as the badges show it: days and hours from a day on, hours
// from an hour on, minutes and seconds below, in the player's language.

#include "game/economy/TimeLeftText.h"

#include "framework/analytics/Facade.h"
#include "framework/localization/LocalizationSystem.h"
#include "framework/variables/Dispatcher.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vistrel;

namespace {

// Checks the text TimeLeftText::Format gives for a span, first with nothing registered at the
// facade and then with the shipped language tables. Format receives only the span, so the language
// reaches it through the Facade singleton, where ShippedTables registers a localization subsystem.
// That shared state is why the facade is reset before and after each use. Left builds the spans
// from their parts, and a negative part is allowed.
TimeSpan Left(int64_t days, int64_t hours, int64_t minutes, int64_t seconds)
{
    // Left(0, 1, 20, 0) is (1 * 60 + 20) * 60 = 4800 seconds, or 4800000 milliseconds.
    return TimeSpan::FromMilliseconds((((days * 24 + hours) * 60 + minutes) * 60 + seconds) * 1000);
}

// The shipped tables behind the command facade, in the given language.
struct ShippedTables {
    explicit ShippedTables(SystemLanguage chosen)
        : resources(std::filesystem::path(VISTREL_SOURCE_DIR) / "assets/config")
        , context{frames.clock, frames.scheduler, resources, {}}
        , language(dispatcher, "Language", chosen)
        , localization(context, language, Culture("en-US"),
              std::filesystem::path(VISTREL_SOURCE_DIR) / "assets/localization")
    {
        Facade::ResetInstance();
        localization.Initialize();
        // Set again after Initialize, so the chosen language holds whatever Initialize left in the
        // variable.
        language.SetValue(chosen);
        Facade::Instance().AddSystem(localization.CreateSubsystem());
    }
    // Runs before the members are destroyed, so the facade lets go of the subsystem while
    // localization is still there.
    ~ShippedTables() { Facade::ResetInstance(); }

    // Initialization follows this order, not that of the constructor's list: each member uses ones
    // declared above it.
    vistrel::testing::FrameStepper frames;
    Dispatcher dispatcher{frames.scheduler};
    BuiltInResources resources;
    SystemContext context;
    LanguageVariable language;
    LocalizationSystem localization;
};

} // namespace

TEST(TimeLeftTextTest, ADayOrMoreReadsInDaysAndHoursAnHourOrMoreInHoursLessInMinutes)
{
    struct Case {
        TimeSpan left;
        const char* text;
    };
    // Smaller units are cut off, not rounded: 23:59:59 reads "23H", and a day with 5:59:59 reads
    // "1d 5h". A negative span reads as zero.
    for (const Case& c :
        std::vector<Case>{{Left(365, 0, 0, 0), "365d 0h"}, {Left(1, 1, 0, 0), "1d 1h"},
            {Left(1, 5, 59, 59), "1d 5h"}, {Left(0, 23, 59, 59), "23H"}, {Left(0, 1, 20, 0), "1H"},
            {Left(0, 1, 0, 0), "1H"}, {Left(0, 0, 59, 59), "59:59"}, {Left(0, 0, 7, 5), "07:05"},
            {Left(0, 0, 0, 0), "00:00"}, {Left(0, 0, 0, -30), "00:00"}}) {
        // Without tables (and with the English one) the same texts.
        Facade::ResetInstance();
        EXPECT_EQ(TimeLeftText::Format(c.left), c.text) << c.text;
        ShippedTables english(SystemLanguage::English);
        EXPECT_EQ(TimeLeftText::Format(c.left), c.text) << c.text;
    }
}

TEST(TimeLeftTextTest, EachLanguageWritesItsOwnUnits)
{
    struct Case {
        SystemLanguage language;
        const char* days;
        const char* hours;
    };
    // One span, 2 days 3:04:05, loses its larger parts step by step to reach each form. Only the
    // units are translated; minutes and seconds look the same in all four languages.
    for (const Case& c : std::vector<Case>{{SystemLanguage::German, "2T 3h", "3H"},
             {SystemLanguage::French, "2j 3h", "3H"}, {SystemLanguage::Turkish, "2g 3sa", "3sa"},
             {SystemLanguage::Japanese, "2日3時間", "3時間"}}) {
        ShippedTables tables(c.language);
        EXPECT_EQ(TimeLeftText::Format(Left(2, 3, 4, 5)), c.days);
        EXPECT_EQ(TimeLeftText::Format(Left(0, 3, 4, 5)), c.hours);
        EXPECT_EQ(TimeLeftText::Format(Left(0, 0, 4, 5)), "04:05");
    }
}
