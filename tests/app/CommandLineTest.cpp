/*
 * Feeds argument lists to CommandLine::Parse and checks what comes back, without starting a
 * program. A good list yields options whose fields are compared one by one; a bad one yields an
 * error whose full text is compared. Most tests walk a table of cases, so a new spelling or limit
 * usually means one more row. Several also search CommandLine::Help() for option names, which ties
 * the help text to what the parser accepts. The tests share no state and can run in any order.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using namespace vistrel;

TEST(CommandLineTest, ReadsEveryOptionInBothSpellings)
{
    // One list mixes both forms: "--frames", "120" spans two arguments, while "--level=21" carries
    // its value after the equals sign. Flags such as --headless stand between them and must not
    // swallow the argument that follows.
    auto options
        = CommandLine::Parse({"--data-dir", "/tmp/v", "--level-store=file:///store/levels/",
            "--headless", "--frames", "120", "--screenshot", "shot.png", "--analytics-log",
            "a.jsonl", "--level=21", "--autoplay-gestures", "--seed", "7", "--demo-scene",
            "--remote-config", "https://example.org/tuning.json", "--frame-log", "frames.txt"});
    ASSERT_TRUE(options.Ok()) << options.ErrorMessage();
    EXPECT_EQ(options->dataDir, "/tmp/v");
    EXPECT_EQ(options->levelStore, "file:///store/levels/");
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->frames, 120);
    EXPECT_EQ(options->screenshot, "shot.png");
    EXPECT_EQ(options->analyticsLog, "a.jsonl");
    EXPECT_EQ(options->level, 21);
    // Plain --autoplay is not in the list; --autoplay-gestures alone has switched the player on.
    EXPECT_TRUE(options->autoplay);
    EXPECT_TRUE(options->autoplayGestures);
    EXPECT_EQ(options->seed, 7u);
    EXPECT_TRUE(options->demoScene);
    EXPECT_EQ(options->remoteConfig, "https://example.org/tuning.json");
    EXPECT_EQ(options->frameLog, "frames.txt");
}

TEST(CommandLineTest, EachOfTheBuiltInPlayersExtrasAlsoTurnsThePlayerOn)
{
    struct Case {
        const char* argument;
        bool gestures;
        bool hints;
        bool timeouts;
    };
    // The plain --autoplay row is the baseline, with every extra off. Each other row turns on one
    // extra, and all three are compared, so an option that set a neighbour's field as well would
    // fail.
    const Case cases[] = {
        {"--autoplay", false, false, false},
        {"--autoplay-gestures", true, false, false},
        {"--autoplay-hints", false, true, false},
        {"--autoplay-timeouts", false, false, true},
    };
    for (const Case& c : cases) {
        auto options = CommandLine::Parse({c.argument});
        ASSERT_TRUE(options.Ok()) << options.ErrorMessage();
        EXPECT_TRUE(options->autoplay) << c.argument;
        EXPECT_EQ(options->autoplayGestures, c.gestures) << c.argument;
        EXPECT_EQ(options->autoplayHints, c.hints) << c.argument;
        EXPECT_EQ(options->autoplayTimeouts, c.timeouts) << c.argument;
    }
    // Kept out of the table because it has a field of its own, and it must not bring the timeouts
    // along.
    auto refill = CommandLine::Parse({"--autoplay-refill"});
    ASSERT_TRUE(refill.Ok()) << refill.ErrorMessage();
    EXPECT_TRUE(refill->autoplay && refill->autoplayRefill);
    EXPECT_FALSE(refill->autoplayTimeouts) << "a choice of its own";
    std::string help = CommandLine::Help();
    for (const char* name : {"--autoplay-hints", "--autoplay-timeouts", "--autoplay-refill"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
}

TEST(CommandLineTest, TheChoicesThatTakeThePlayerAwayFromALevelTurnThePlayerOn)
{
    auto minimize = CommandLine::Parse({"--autoplay-minimize"});
    ASSERT_TRUE(minimize.Ok()) << minimize.ErrorMessage();
    // The negated term keeps the two choices apart: minimizing must not also turn on the popups,
    // and the popups check below mirrors it.
    EXPECT_TRUE(minimize->autoplay && minimize->autoplayMinimize && !minimize->autoplayPopups);
    auto popups = CommandLine::Parse({"--autoplay-popups"});
    ASSERT_TRUE(popups.Ok()) << popups.ErrorMessage();
    EXPECT_TRUE(popups->autoplay && popups->autoplayPopups && !popups->autoplayMinimize);
    std::string help = CommandLine::Help();
    for (const char* name : {"--autoplay-minimize", "--autoplay-popups"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
}

// The exact wording is part of the contract. A message names the option and, for a bad value,
// quotes it as given, so even the trailing space in '3d ' stays visible.
TEST(CommandLineTest, RefusesBadInputWithAMessage)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // The clock offset rows cover its grammar and its range. A sign may stand only at the front
    // (1d-2h fails), units go from large to small (2h1d fails) and none repeats (1h1h fails). The
    // limit is 3660 days, so one second more is refused. 106751991167300d is 9223372036854720000
    // seconds, which still fits a signed 64-bit integer, but its milliseconds would not, so the
    // range check cannot rely on that product.
    const Case cases[] = {
        {{"--fly"}, "unknown option '--fly' (see --help)"},
        {{"--frames"}, "--frames needs a value: N"},
        {{"--frames", "ten"}, "bad value for --frames: 'ten'"},
        {{"--ads", "sometimes"}, "bad value for --ads: 'sometimes'"},
        {{"--level", "0"}, "bad value for --level: '0'"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--window", "540"}, "bad value for --window: '540'"},
        {{"--window", "540x"}, "bad value for --window: '540x'"},
        {{"--window", "0x960"}, "bad value for --window: '0x960'"},
        {{"--window=-540x960"}, "bad value for --window: '-540x960'"},
        {{"--window", "540x99999"}, "bad value for --window: '540x99999'"},
        // Only what the fetch can read: a bare path would fail at every start.
        {{"--remote-config", "tuning.json"}, "bad value for --remote-config: 'tuning.json'"},
        {{"--remote-config=ftp://host/t.json"},
            "bad value for --remote-config: 'ftp://host/t.json'"},
        // Empty, it would quietly play on the default saved game.
        {{"--data-dir", ""}, "bad value for --data-dir: ''"},
        {{"--data-dir="}, "bad value for --data-dir: ''"},
        {{"--clock-offset", ""}, "bad value for --clock-offset: ''"},
        {{"--clock-offset", "25"}, "bad value for --clock-offset: '25'"},
        {{"--clock-offset", "h"}, "bad value for --clock-offset: 'h'"},
        {{"--clock-offset", "-"}, "bad value for --clock-offset: '-'"},
        {{"--clock-offset", "2w"}, "bad value for --clock-offset: '2w'"},
        {{"--clock-offset", "1.5h"}, "bad value for --clock-offset: '1.5h'"},
        {{"--clock-offset", "1d-2h"}, "bad value for --clock-offset: '1d-2h'"},
        {{"--clock-offset", "2h1d"}, "bad value for --clock-offset: '2h1d'"},
        {{"--clock-offset", "1h1h"}, "bad value for --clock-offset: '1h1h'"},
        {{"--clock-offset", "3d "}, "bad value for --clock-offset: '3d '"},
        {{"--clock-offset", "99999999999999999999d"},
            "bad value for --clock-offset: '99999999999999999999d'"},
        {{"--clock-offset", "106751991167300d"},
            "bad value for --clock-offset: '106751991167300d'"},
        {{"--clock-offset", "3661d"}, "bad value for --clock-offset: '3661d'"},
        {{"--clock-offset", "3660d1s"}, "bad value for --clock-offset: '3660d1s'"},
    };
    for (const Case& c : cases) {
        auto options = CommandLine::Parse(c.arguments);
        // EXPECT and not ASSERT, so one wrong row does not hide the rows after it.
        EXPECT_FALSE(options.Ok());
        EXPECT_EQ(options.ErrorMessage(), c.message);
    }
}

TEST(CommandLineTest, TheClockOffsetIsASignedSumOfWholeUnits)
{
    struct Case {
        const char* value;
        int64_t seconds;
    };
    // A leading sign covers the whole sum: -1d12h is -(86400 + 43200) = -129600 seconds, not minus
    // a day plus twelve hours. -3660d sits exactly on the limit and is accepted.
    const Case cases[] = {
        {"25h", 25 * 3600},
        {"3d", 3 * 86400},
        {"-2h", -2 * 3600},
        {"+90m", 90 * 60},
        {"-1d12h", -(86400 + 12 * 3600)},
        {"1d2h3m4s", 86400 + 2 * 3600 + 3 * 60 + 4},
        {"0s", 0},
        {"-3660d", -3660LL * 86400},
    };
    for (const Case& c : cases) {
        // The value is a separate argument, so "-2h" must be taken as the value of --clock-offset
        // although it starts with a hyphen.
        auto options = CommandLine::Parse({"--clock-offset", c.value});
        ASSERT_TRUE(options.Ok()) << c.value << ": " << options.ErrorMessage();
        // The table holds seconds and the option is read in milliseconds, hence the factor: 25h is
        // 90000 seconds, or 90000000 ms.
        EXPECT_EQ(options->clockOffset.TotalMilliseconds(), c.seconds * 1000) << c.value;
    }
    EXPECT_EQ(CommandLine::Parse({})->clockOffset, TimeSpan{});
    EXPECT_NE(CommandLine::Help().find("--clock-offset DURATION"), std::string::npos);
}

TEST(CommandLineTest, TheWindowSizeIsWidthByHeightInPoints)
{
    // With no --window the field stays empty instead of holding a default size, so a reader of the
    // options can tell "not given" from a chosen size.
    EXPECT_FALSE(CommandLine::Parse({})->window.has_value());
    auto options = CommandLine::Parse({"--window", "1280x720"});
    ASSERT_TRUE(options.Ok()) << options.ErrorMessage();
    // Fatal, because the next lines read through the optional.
    ASSERT_TRUE(options->window.has_value());
    EXPECT_EQ(options->window->width, 1280);
    EXPECT_EQ(options->window->height, 720);
    EXPECT_NE(CommandLine::Help().find("--window WxH"), std::string::npos);
}

TEST(CommandLineTest, HelpListsTheOptions)
{
    std::string help = CommandLine::Help();
    // Options that take a value are looked up together with their placeholder, as in "--frames N",
    // so the help must also show what follows the name.
    for (const char* name :
        {"--data-dir DIR", "--headless", "--frames N", "--autoplay", "--ads MODE", "--help"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
}
