/*
 * Checks both logging paths down to the lines that reach the device log. LogUtils and the channel
 * loggers filter by a level per channel, and the older Log has one threshold for everything plus a
 * crash reporter. Channel levels and the log writer are global state, so the fixture resets them
 * around each test and records the output in a list. Most tests open a channel, log through it and
 * compare the exact text and severity.
 */
#include "framework/logging/ChannelLogger.h"
#include "framework/logging/Log.h"
#include "framework/logging/LoggersSettings.h"

#include "engine/platform/PlatformLog.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace vistrel;

namespace {

struct Line {
    LogSeverity severity;
    std::string text;
};

// Captures what reaches the device log and closes every channel around each test.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LogUtils::ResetChannels();
        Log::Reset();
        _previous = PlatformLog::SetWriter([this](LogSeverity severity, std::string_view text) {
            // The view is copied into a string, since the text behind it need not outlive the
            // call.
            lines.push_back({severity, std::string(text)});
        });
    }
    void TearDown() override
    {
        // The writer captures this and fills lines, so the earlier one goes back before the
        // fixture is destroyed.
        PlatformLog::SetWriter(std::move(_previous));
        LogUtils::ResetChannels();
        Log::Reset();
    }
    // Opens a channel without keeping the set-up line it writes.
    void Open(const std::string& channel, LogLevel level)
    {
        LogUtils::SetChannelLogLevel(channel, level);
        lines.clear();
    }

    std::vector<Line> lines;

private:
    PlatformLog::Writer _previous;
};

} // namespace

TEST_F(LogTest, AChannelPrintsOnlyAtOrAboveItsLevel)
{
    // An empty channelLevel means the channel was never given a level, which must silence even
    // errors.
    struct Case {
        std::optional<LogLevel> channelLevel;
        LogLevel messageLevel;
        bool written;
    };
    const Case cases[] = {
        {std::nullopt, LogLevel::Error, false},
        {std::nullopt, LogLevel::Info, false},
        {LogLevel::Warn, LogLevel::Info, false},
        {LogLevel::Warn, LogLevel::Warn, true},
        {LogLevel::Warn, LogLevel::Error, true},
        {LogLevel::None, LogLevel::Error, false},
        {LogLevel::All, LogLevel::Private, true},
    };
    for (const Case& c : cases) {
        // Each case starts with closed channels; otherwise the level of the case before would
        // carry over into the unset ones.
        LogUtils::ResetChannels();
        if (c.channelLevel)
            Open("Time", *c.channelLevel);
        lines.clear();
        LogUtils::Log("Time", c.messageLevel, "tick");
        EXPECT_EQ(lines.size(), c.written ? 1u : 0u)
            << "channel " << (c.channelLevel ? ToString(*c.channelLevel) : "unset") << ", message "
            << ToString(c.messageLevel);
    }
}

TEST_F(LogTest, WritesTheChannelInCapitalsAndJoinsSubChannels)
{
    Open("Ads", LogLevel::Info);
    // The braced list names the sub-channels, which are joined with a comma into one bracket after
    // the channel: "[ADS] [A, B] shown". Without them the second bracket is left out.
    AdsLogger::Info("shown", {"A", "B"});
    AdsLogger::Info("plain");
    AdsLogger::Warn("slow");
    AdsLogger::Error("failed");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "[ADS] [A, B] shown");
    EXPECT_EQ(lines[1].text, "[ADS] plain");
    EXPECT_EQ(lines[0].severity, LogSeverity::Information);
    EXPECT_EQ(lines[2].severity, LogSeverity::Warning);
    EXPECT_EQ(lines[3].severity, LogSeverity::Error);
}

TEST_F(LogTest, SettingALevelAnnouncesItselfOnlyAtDebugDetail)
{
    // Debug is detailed enough to announce itself. It lets Info through but still holds back
    // Private, which the cases above show passing at All.
    LogUtils::SetChannelLogLevel("Storage", LogLevel::Debug);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "[SetChannelLogLevel] Storage = Debug");
    EXPECT_TRUE(LogUtils::ChannelLogLevelOpen(LogLevel::Info, "Storage"));
    EXPECT_FALSE(LogUtils::ChannelLogLevelOpen(LogLevel::Private, "Storage"));

    // The levels a start opens its channels at say nothing.
    lines.clear();
    for (LogLevel level : {LogLevel::Info, LogLevel::Warn, LogLevel::Error, LogLevel::None})
        LogUtils::SetChannelLogLevel("Storage", level);
    EXPECT_TRUE(lines.empty());
    LogUtils::SetChannelLogLevel("Ads", LogLevel::All);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "[SetChannelLogLevel] Ads = All");
}

TEST_F(LogTest, AFormatThatCannotBeFilledWritesTheFormattingErrorInstead)
{
    Open("Vistrel", LogLevel::Info);
    VistrelLogger::InfoFormat("level {0} of {1}", {3, 20});
    // The format asks for {1} but only one argument is given, so the error line replaces the
    // message instead of an exception reaching the caller.
    VistrelLogger::InfoFormat("level {0} of {1}", {3});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "[VISTREL] level 3 of 20");
    EXPECT_EQ(lines[1].severity, LogSeverity::Error);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // It leaves the wording of the exception message open, and the trace marker is looked for
    // separately.
    EXPECT_EQ(lines[1].text.rfind("DispatchLogFormat() - ExceptionCaught when attempting to log a "
                                  "message. Channel[Vistrel] Level[Info] Format:level {0} of {1} "
                                  "Args:[3]\nException Message: ",
                  0),
        0u)
        << lines[1].text;
    EXPECT_NE(lines[1].text.find("\n---\nStackTrace\n"), std::string::npos);
}

TEST_F(LogTest, ExceptionLinesNameTheTypeAndTheOptionalMessage)
{
    std::runtime_error error("disk full");
    // The channel has no level yet, so this call must leave no trace. The same call is repeated
    // once the channel is open.
    VistrelLogger::Exception(error, "saving");
    EXPECT_TRUE(lines.empty()) << "a closed channel writes no exceptions either";

    Open("Vistrel", LogLevel::Error);
    VistrelLogger::Exception(error, "saving");
    VistrelLogger::Exception(error);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text,
        "[VISTREL] Exception(std::runtime_error) DevMessage:saving Exception Message:disk "
        "full\n---\nStackTrace\n");
    // Without a developer message the whole DevMessage part disappears rather than staying as an
    // empty label.
    EXPECT_EQ(lines[1].text,
        "[VISTREL] Exception(std::runtime_error) Exception Message:disk full\n---\nStackTrace\n");
}

TEST_F(LogTest, OtherThreadsLogThroughTheDispatcherOnTheNextFrame)
{
    vistrel::testing::FrameStepper frames;
    // The dispatcher has to be tied to this scheduler before the worker starts, because the queued
    // lines are written when that scheduler steps.
    LoggersDispatcher::EnsureInstanceExists(frames.scheduler);
    Open("Storage", LogLevel::Info);
    std::thread worker([] {
        StorageLogger::InfoOnMainThread("first");
        StorageLogger::InfoOnMainThread("second");
    });
    // Joining first makes the empty list below meaningful: both calls have returned, yet nothing
    // is written until the frame steps. It also keeps the threads from touching the list together.
    worker.join();
    EXPECT_TRUE(lines.empty());
    frames.Step();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "[STORAGE] first");
    EXPECT_EQ(lines[1].text, "[STORAGE] second");
    // The dispatcher is a shared instance and frames is local, so the link is cut before the
    // scheduler goes away.
    LoggersDispatcher::Instance().Detach();
}

TEST_F(LogTest, TheOlderLoggerHasOneThresholdAndFeedsTheCrashReporter)
{
    std::vector<std::string> reported;
    Log::SetCrashReporter({[&](const std::string& line) { reported.push_back(line); }, {}});
    // Level 0 stays below the threshold and level 1 passes it. Neither line reaches the reporter
    // while crash logging is off.
    Log::Message("quiet", "Boot", 0);
    Log::Warning("heard", "Boot", 1);
    EXPECT_TRUE(reported.empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Boot: heard");
    EXPECT_EQ(lines[0].severity, LogSeverity::Warning);

    Log::SetLogCrashlytics(true);
    // The reporter now receives a line that the threshold keeps from the device log, so reported
    // grows while lines stays at one.
    Log::Message("quiet", "Boot", 0);
    EXPECT_EQ(reported, std::vector<std::string>{"Boot: quiet"});
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(LogTest, SettingsOpenOnlyTheChannelsSwitchedOn)
{
    LoggersSettings settings;
    // Time asks for the widest level but is switched off, so it must stay closed even to errors.
    settings.Loggers = {{"Ads", true, LogLevel::Warn}, {"Time", false, LogLevel::All}};
    ApplyLoggersSettings(settings);
    EXPECT_TRUE(LogUtils::ChannelLogLevelOpen(LogLevel::Warn, "Ads"));
    EXPECT_FALSE(LogUtils::ChannelLogLevelOpen(LogLevel::Error, "Time"));
}
