/*
 * Sends analytics calls from the shortcuts through the facade and a subsystem into a sink, and
 * checks what that sink ends up with. Tests of the whole path register a subsystem that owns one
 * sink, call the static shortcuts, and compare the outcome with recorded events, a file of JSON
 * lines or the captured device log. Tests about appending, the size cap and a followed FIFO also
 * build the file sink directly, so that it closes at a known point. The facade, the log channels
 * and the log writer are shared by the whole process, so the fixture resets them around each test.
 */
#include "framework/analytics/AnalyticsFileSink.h"
#include "framework/analytics/AnalyticsLogSink.h"
#include "framework/analytics/CustomAnalyticsCommands.h"
#include "framework/analytics/CustomAnalyticsShortcuts.h"
#include "framework/analytics/Facade.h"
#include "framework/analytics/QuillmereAnalyticsSubsystem.h"
#include "framework/logging/LogUtils.h"

#include "engine/platform/PlatformLog.h"
#include "support/TestFifo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace vistrel;
using vistrel::testing::TestFifo;

namespace {

struct Received {
    std::string name;
    std::vector<Parameter> parameters;
};

// Puts all three kinds of call into one list, so one comparison also checks the order between
// kinds. A prefix tells them apart: SetUserProperty("cohort", "b") is stored as "property cohort"
// with the single parameter value = "b".
class RecordingSink : public AnalyticsSink {
public:
    explicit RecordingSink(std::vector<Received>& events)
        : _events(events)
    {
    }
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override
    {
        _events.push_back({name, parameters});
    }
    void SetUserProperty(const std::string& name, const std::string& value) override
    {
        _events.push_back({"property " + name, {Parameter("value", value)}});
    }
    void LogException(const std::exception& exception, const std::string& path) override
    {
        _events.push_back(
            {"exception " + std::string(exception.what()), {Parameter("path", path)}});
    }

private:
    // A reference to the fixture's list, because the subsystem takes ownership of the sink and the
    // test cannot reach into it later. The list must outlive the sink.
    std::vector<Received>& _events;
};

// Throws for events only; properties and exceptions are accepted and ignored.
class BrokenSink : public AnalyticsSink {
public:
    void LogEvent(const std::string&, const std::vector<Parameter>&) override
    {
        throw std::runtime_error("sink broke");
    }
    void SetUserProperty(const std::string&, const std::string&) override { }
    void LogException(const std::exception&, const std::string&) override { }
};

// A fresh facade and a private folder per test; the device log is read back.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Facade::ResetInstance();
        LogUtils::ResetChannels();
        // SetWriter hands back the writer it replaces, which is kept for TearDown. The new one
        // captures this, so it must not stay installed once the fixture is gone.
        _previous = PlatformLog::SetWriter(
            [this](LogSeverity, std::string_view text) { deviceLog.emplace_back(text); });
        // The test's own name makes the folder differ from test to test.
        folder = std::filesystem::temp_directory_path()
            / ("vistrel-analytics-"
                + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left; the file sink appends, so old
        // lines would be counted as new ones.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        // The facade goes first, while the event list its sinks refer to, the capturing log writer
        // and the folder still exist.
        Facade::ResetInstance();
        PlatformLog::SetWriter(std::move(_previous));
        LogUtils::ResetChannels();
        std::filesystem::remove_all(folder);
    }
    void AddRecorder()
    {
        Facade::Instance().AddSystem(
            std::make_unique<QuillmereAnalyticsSubsystem>(std::make_unique<RecordingSink>(events)));
    }
    // Throws on a line that is not JSON, which fails the test; Numbers is the tolerant
    // counterpart. The ordered type keeps keys as they were written, so comparing dumps also
    // checks the key order. A file that cannot be opened gives an empty list.
    static std::vector<nlohmann::ordered_json> ReadLines(const std::filesystem::path& path)
    {
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream file(path);
        for (std::string line; std::getline(file, line);)
            lines.push_back(nlohmann::ordered_json::parse(line));
        return lines;
    }

    std::vector<Received> events;
    std::vector<std::string> deviceLog;
    std::filesystem::path folder;

private:
    PlatformLog::Writer _previous;
};

} // namespace

TEST_F(AnalyticsTest, AParameterKeepsItsTypeAndReadsAsNameValueAndType)
{
    struct Case {
        Parameter parameter;
        ParameterType type;
        std::string text;
    };
    // 9,000,000,000 does not fit in 32 bits, so narrowing it on the way would show in the text.
    // 4.25 is exact in binary and prints without rounding noise.
    const Case cases[] = {
        {Parameter("level_id", 12), ParameterType::Long, "level_id: 12 (Long)"},
        {Parameter("coins", int64_t{9'000'000'000}), ParameterType::Long,
            "coins: 9000000000 (Long)"},
        {Parameter("time", 4.25), ParameterType::Double, "time: 4.25 (Double)"},
        {Parameter("has_internet", "True"), ParameterType::String, "has_internet: True (String)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.parameter.parameterType, c.type);
        EXPECT_EQ(c.parameter.ToString(), c.text);
    }
}

TEST_F(AnalyticsTest, EveryShortcutShapeReachesTheSinkTypedAndInOrder)
{
    AddRecorder();
    CustomAnalyticsShortcuts::LogEvent("app_open");
    CustomAnalyticsShortcuts::LogEvent("mode", "name", "daily");
    CustomAnalyticsShortcuts::LogEvent("speed", "factor", 1.5);
    CustomAnalyticsShortcuts::LogEvent("coins", "total", int64_t{5});
    CustomAnalyticsShortcuts::LogEvent("level_start", "level_id", 7);
    CustomAnalyticsShortcuts::LogEvent("vtl_level_load_failed",
        {{"message", "no data"}, {"has_internet", "False"}, {"attempt", 2}});
    CustomAnalyticsShortcuts::SetUserProperty("cohort", "b");
    CustomAnalyticsShortcuts::LogException(std::runtime_error("bad level"), "levels/12");

    // The total was sent as an int64_t but is expected from a plain int: both are held as Long, so
    // the two parameters compare equal.
    const std::vector<Received> expected = {
        {"app_open", {}},
        {"mode", {Parameter("name", "daily")}},
        {"speed", {Parameter("factor", 1.5)}},
        {"coins", {Parameter("total", 5)}},
        {"level_start", {Parameter("level_id", 7)}},
        {"vtl_level_load_failed",
            {Parameter("message", "no data"), Parameter("has_internet", "False"),
                Parameter("attempt", 2)}},
        {"property cohort", {Parameter("value", "b")}},
        {"exception bad level", {Parameter("path", "levels/12")}},
    };
    // Must stop the test on a mismatch, since the loop indexes events by the expected count.
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events[i].name, expected[i].name);
        EXPECT_EQ(events[i].parameters, expected[i].parameters) << expected[i].name;
    }
}

TEST_F(AnalyticsTest, ReportingNeverFailsTheGame)
{
    // Nobody listening: dropped.
    EXPECT_NO_THROW(CustomAnalyticsShortcuts::LogEvent("level_won", "level_id", 3));
    // A sink that throws stays behind the shortcut, and the sinks after it still hear.
    Facade::Instance().AddSystem(
        std::make_unique<QuillmereAnalyticsSubsystem>(std::make_unique<BrokenSink>()));
    // Added after the broken sink, so an event that arrives here got past the throw.
    AddRecorder();
    EXPECT_NO_THROW(CustomAnalyticsShortcuts::LogEvent("level_won", "level_id", 3));
    // Hand-made parameters of no known shape are dropped, not thrown.
    EXPECT_NO_THROW(Facade::Instance().Execute(CustomAnalyticsCommands::LogEvent, 42));
    // Three calls, one record: the first came before the recorder was added and the 42 was
    // dropped, which leaves the shortcut call in between.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "level_won");
}

TEST_F(AnalyticsTest, TheFileSinkWritesOneFlushedJsonLinePerCall)
{
    // Nothing has created "run", so the sink has to make the parent folder itself.
    auto path = folder / "run" / "analytics.jsonl";
    Facade::Instance().AddSystem(
        std::make_unique<QuillmereAnalyticsSubsystem>(std::make_unique<AnalyticsFileSink>(path)));
    // The name ends in a valid two-byte UTF-8 letter followed by 0xff, a byte that never occurs in
    // UTF-8. The sink must still write valid JSON, with the bad byte turned into the replacement
    // character.
    CustomAnalyticsShortcuts::LogEvent("level_start",
        {{"level_id", 12}, {"mode", "normal"}, {"speed", 2.0}, {"name", "caf\xc3\xa9\xff"}});
    CustomAnalyticsShortcuts::LogEvent("app_open");
    CustomAnalyticsShortcuts::SetUserProperty("cohort", "b");
    CustomAnalyticsShortcuts::LogException(std::logic_error("no board"));

    // Read while the sink is still open: every line is already on disk.
    auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 4u);
    // The level stays 12 and the speed stays 2.0, so a whole-numbered double is not written as an
    // integer.
    EXPECT_EQ(lines[0].dump(),
        R"({"event":"level_start","parameters":{"level_id":12,"mode":"normal","speed":2.0,)"
        R"("name":"café�"}})");
    EXPECT_TRUE(lines[0]["parameters"]["level_id"].is_number_integer());
    EXPECT_TRUE(lines[0]["parameters"]["speed"].is_number_float());
    EXPECT_EQ(lines[1].dump(), R"({"event":"app_open","parameters":{}})");
    EXPECT_EQ(lines[2].dump(), R"({"user_property":"cohort","value":"b"})");
    // The type is the exception's own class, although the sink receives it as a std::exception
    // reference. No path was given, and the line has no path key.
    EXPECT_EQ(lines[3].dump(), R"({"exception":"no board","type":"std::logic_error"})");
    EXPECT_TRUE(deviceLog.empty());
}

namespace {

// The "n" of each line of an analytics file, in order; -1 for a line that is not JSON.
std::vector<int> Numbers(const std::filesystem::path& path)
{
    std::vector<int> numbers;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        // With the last argument false, a parse error gives a discarded value instead of throwing.
        // A readable line whose parameters lack "n" counts as 0.
        auto parsed = nlohmann::json::parse(line, nullptr, false);
        numbers.push_back(parsed.is_discarded() ? -1 : parsed["parameters"].value("n", 0));
    }
    return numbers;
}

// One run of the game's file sink: events numbered n, then the sink closes.
void RunWritingEvents(const std::filesystem::path& path, std::vector<int> numbers,
    std::uintmax_t cap = AnalyticsFileSink::DefaultSizeCap)
{
    // Closed on return, so callers can read the file or start the next run straight away.
    AnalyticsFileSink sink(path, cap);
    for (int n : numbers)
        sink.LogEvent("e", {Parameter("n", n)});
}

} // namespace

TEST_F(AnalyticsTest, EachRunAppendsToWhatTheRunsBeforeWrote)
{
    auto path = folder / "analytics.jsonl";
    RunWritingEvents(path, {10, 11});
    RunWritingEvents(path, {12});
    EXPECT_EQ(Numbers(path), (std::vector<int>{10, 11, 12}));
    EXPECT_FALSE(std::filesystem::exists(AnalyticsFileSink::PreviousPath(path)));

    // A run that died while writing left half a line: only that line is lost.
    std::ofstream(path, std::ios::app | std::ios::binary) << R"({"event":"e","param)";
    // The half line has no newline, so the sink has to end it before writing its own. Otherwise 13
    // would be glued to it and the result would be 10, 11, 12, -1.
    RunWritingEvents(path, {13});
    EXPECT_EQ(Numbers(path), (std::vector<int>{10, 11, 12, -1, 13}));
}

TEST_F(AnalyticsTest, AFullFileMovesAsideToOnePreviousFileAndLinesStayWhole)
{
    auto path = folder / "analytics.jsonl";
    // Exactly what one numbered event takes on disk, newline included. Every n in this test has
    // two digits, so all these lines are equally long.
    const std::string oneLine = R"({"event":"e","parameters":{"n":10}})"
                                "\n";
    // Room for two lines.
    const std::uintmax_t cap = 2 * oneLine.size() + 10;
    // A line is 36 bytes, which makes the cap 82: two lines take 72 and fit, a third would reach
    // 108.
    RunWritingEvents(path, {10, 11}, cap);
    EXPECT_EQ(std::filesystem::file_size(path), 2 * oneLine.size());

    // The next run's first line would pass the cap: the full file goes first.
    RunWritingEvents(path, {12, 13, 14}, cap);
    const auto previous = AnalyticsFileSink::PreviousPath(path);
    EXPECT_EQ(previous.filename(), "analytics.jsonl.1");
    // The move happens twice in that run: 12 pushes 10 and 11 aside, then 14 pushes 12 and 13
    // aside, and they replace 10 and 11.
    EXPECT_EQ(Numbers(path), std::vector<int>{14});
    EXPECT_EQ(Numbers(previous), (std::vector<int>{12, 13})) << "the oldest lines were dropped";
    // A default-built directory iterator is the end marker, so the distance is the number of
    // entries in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                  std::filesystem::directory_iterator()),
        2)
        << "one previous file is kept, no more";

    // A line longer than the cap is written whole, in a file of its own.
    {
        AnalyticsFileSink sink(path, cap);
        sink.LogEvent("long", {Parameter("text", std::string(3 * cap, 'x'))});
        sink.LogEvent("e", {Parameter("n", 15)});
    }
    // The long line pushed 14 aside and was written to an empty file; 15 then pushed the long line
    // aside. So the previous file holds that line alone.
    auto longLine = ReadLines(previous);
    ASSERT_EQ(longLine.size(), 1u);
    EXPECT_EQ(longLine[0]["parameters"]["text"].get<std::string>().size(), 3 * cap);
    EXPECT_EQ(Numbers(path), std::vector<int>{15});
    EXPECT_LE(std::filesystem::file_size(path), cap);
    EXPECT_TRUE(deviceLog.empty());
}

TEST_F(AnalyticsTest, AnUnwritableFileIsReportedOnceAndTheGameRunsOn)
{
    // A folder cannot be opened as the log file; a FIFO that nothing reads could, but the
    // open would wait for a reader.
    TestFifo fifo(folder / "unread.jsonl");
    // The sink of the first round stays registered during the second. The count of one log line
    // below therefore also shows that it does not report again.
    for (const std::filesystem::path& path : {folder, fifo.Path()}) {
        SCOPED_TRACE(path.string());
        // Cleared before the sink is built, because the report may already come from its
        // constructor.
        deviceLog.clear();
        auto sink = std::make_unique<AnalyticsFileSink>(path);
        // A failed open does not throw: the sink exists, says it is not writing, and can be
        // registered like any other.
        EXPECT_FALSE(sink->Writing());
        Facade::Instance().AddSystem(
            std::make_unique<QuillmereAnalyticsSubsystem>(std::move(sink)));
        EXPECT_NO_THROW(CustomAnalyticsShortcuts::LogEvent("level_start", "level_id", 1));
        CustomAnalyticsShortcuts::LogEvent("level_won", "level_id", 1);

        ASSERT_EQ(deviceLog.size(), 1u);
        // rfind with position 0 matches only at the start, so this is a prefix test.
        EXPECT_EQ(deviceLog[0].rfind("[ANALYTICS] [File] cannot write the analytics log ", 0), 0u)
            << deviceLog[0];
        EXPECT_NE(deviceLog[0].find(path.string()), std::string::npos);
    }
    EXPECT_FALSE(fifo.HadToRelease()) << "the sink waited on the FIFO";
}

// A FIFO that something reads (another program following the events) takes the lines as
// they come, and the sink never waits to look at what an earlier run left in it.
TEST_F(AnalyticsTest, AFifoThatIsReadGetsEachLine)
{
    TestFifo fifo(folder / "followed.jsonl");
    // The reader has to be open before the sink is built, or the sink would find a FIFO that
    // nothing reads. O_NONBLOCK lets this open return although no writer exists yet.
    const int reader = open(fifo.Path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    {
        AnalyticsFileSink sink(fifo.Path());
        EXPECT_TRUE(sink.Writing());
        sink.LogEvent("app_open", {});
    }
    char line[256] = {};
    // The sink is closed by now, but the line waits in the FIFO's buffer as long as this reader is
    // open.
    const ssize_t got = read(reader, line, sizeof line - 1);
    close(reader);
    // A failed read gives -1; raising it to 0 compares an empty string instead of converting a
    // negative length to a huge one.
    EXPECT_EQ(std::string(line, static_cast<size_t>(std::max<ssize_t>(got, 0))),
        "{\"event\":\"app_open\",\"parameters\":{}}\n");
    EXPECT_FALSE(fifo.HadToRelease()) << "the sink waited on the FIFO";
    EXPECT_TRUE(deviceLog.empty());
}

TEST_F(AnalyticsTest, TheLogSinkWritesEachCallOnTheAnalyticsChannel)
{
    Facade::Instance().AddSystem(
        std::make_unique<QuillmereAnalyticsSubsystem>(std::make_unique<AnalyticsLogSink>()));
    CustomAnalyticsShortcuts::LogEvent("quiet");
    EXPECT_TRUE(deviceLog.empty());

    // At its initial level the channel swallowed "quiet"; from Debug on the sink's lines come
    // through.
    LogUtils::SetChannelLogLevel("Analytics", LogLevel::Debug);
    deviceLog.clear();
    CustomAnalyticsShortcuts::LogEvent("level_won", {{"level_id", 3}, {"time", 41.5}});
    ASSERT_EQ(deviceLog.size(), 1u);
    // The event name comes first, then each parameter in the form Parameter::ToString gives.
    EXPECT_EQ(deviceLog[0],
        "[ANALYTICS] QuillmereAnalyticsSubsystem called: CustomAnalyticsCommands.LogEvent with "
        "parameters: level_won, level_id: 3 (Long), time: 41.5 (Double)");
}
