/*
 * Runs the formatter over tables of texts and arguments and compares either the filled text or the
 * exact error message. TryFormat hands the failure back to the caller, so the two table tests need
 * no setup. Format swallows the failure instead, and its side effects are checked through a
 * fixture that puts a recording sink behind the facade's analytics and a recording writer behind
 * the platform log. Both are global, so the fixture installs them before each test and takes them
 * out again afterwards.
 */
#include "framework/localization/LocalizationFormatter.h"

#include "engine/platform/PlatformLog.h"
#include "framework/analytics/Facade.h"
#include "framework/analytics/QuillmereAnalyticsSubsystem.h"
#include "framework/logging/LogUtils.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

struct Report {
    std::string message;
    std::string path;
};

// Keeps the exceptions that reach analytics.
class ExceptionSink final : public AnalyticsSink {
public:
    // The sink only borrows the vector, because the sink itself is moved into the facade and the
    // test could not reach a vector inside it. The vector therefore has to outlive the sink.
    explicit ExceptionSink(std::vector<Report>& reports)
        : _reports(reports)
    {
    }
    void LogEvent(const std::string&, const std::vector<Parameter>&) override { }
    void SetUserProperty(const std::string&, const std::string&) override { }
    void LogException(const std::exception& exception, const std::string& path) override
    {
        _reports.push_back({exception.what(), path});
    }

private:
    std::vector<Report>& _reports;
};

// A fresh facade whose analytics keeps the reported exceptions, and the log lines.
class FormatterReportTest : public ::testing::Test {
protected:
    FormatterReportTest()
    {
        Facade::ResetInstance();
        Facade::Instance().AddSystem(std::make_unique<QuillmereAnalyticsSubsystem>(
            std::make_unique<ExceptionSink>(reports)));
        // The writer captures this, so it must not stay installed longer than the fixture lives.
        // SetWriter returns the writer it replaces, which is kept for the destructor.
        _previous = PlatformLog::SetWriter(
            [this](LogSeverity, std::string_view line) { lines.emplace_back(line); });
        LogUtils::ResetChannels();
        LogUtils::SetChannelLogLevel("Localization", LogLevel::Warn);
        // Drops whatever the setup itself logged, so that a test can count its own lines exactly.
        lines.clear();
    }
    ~FormatterReportTest() override
    {
        PlatformLog::SetWriter(std::move(_previous));
        LogUtils::ResetChannels();
        // Releases the sink while the reports vector it refers to still exists, since members are
        // destroyed only after this body.
        Facade::ResetInstance();
    }

    std::vector<Report> reports;
    std::vector<std::string> lines;

private:
    PlatformLog::Writer _previous;
};

// Two conditions stand side by side and one of them gives an empty text. With 3 the parts are "3
// ", "lives" and "", with 1 they are "1 ", "" and "life". Zero counts as not plural and so reads
// "0 life".
const char* const Lives = R"({0} {IsPlural(0):"lives"}{IsNotPlural(0):"life"})";

// `depth` conditions, each the result of the one around it, around "done".
std::string Nested(int depth)
{
    // Built from the inside out: depth 0 is done, depth 1 is {IsPlural(0):"done"}, and each
    // further round wraps the whole text again without escaping the inner quotes.
    std::string text = "done";
    for (int i = 0; i < depth; ++i)
        text = "{IsPlural(0):\"" + text + "\"}";
    return text;
}

} // namespace

TEST(LocalizationFormatterTest, GroupsAreFilledFromTheArguments)
{
    struct Case {
        std::string text;
        LocalizationArgs data;
        std::string expected;
    };
    // Quotes around a result are optional, as the two IsPair texts for 2 show. Ten nested
    // conditions are the most that resolve: Nested(11) is in the failure table below.
    const Case cases[] = {
        {Lives, {3}, "3 lives"},
        {Lives, {1}, "1 life"},
        {Lives, {0}, "0 life"},
        {"{IsPair(0):\"two\"}", {2}, "two"},
        {"{IsPair(0):\"two\"}", {3}, ""},
        {"{IsPair(0):two}", {2}, "two"},
        {"{1} before {0}", {"a", "b"}, "b before a"},
        {"{ 1 }", {"a", "b"}, "b"},
        {"{0}", {std::nullopt}, "null"},
        {"{0}/{1}", {2.5, true}, "2.5/True"},
        // A condition tests a text that reads as a whole number too.
        {"{IsPlural(0):\"many\"}", {"12"}, "many"},
        {"{IsPlural( 1 ):\"x\"}", {0, 5}, "x"},
        // Only the first colon separates the result.
        {"{IsPlural(0):\"at 10:30\"}", {2}, "at 10:30"},
        // A result's own groups are filled in the next pass.
        {"{IsPlural(0):\"{0} lives left\"}", {4}, "4 lives left"},
        {Nested(10), {2}, "done"},
        {"no groups } at all", {}, "no groups } at all"},
    };
    for (const Case& c : cases) {
        auto result = LocalizationFormatter::TryFormat(c.text, c.data);
        // An ASSERT leaves the test at the first failing case, which keeps the next line from
        // dereferencing a result without a value.
        ASSERT_TRUE(result) << c.text << ": " << result.ErrorMessage();
        EXPECT_EQ(*result, c.expected) << c.text;
    }
}

TEST(LocalizationFormatterTest, TextsThatCannotBeFilledNameTheirFault)
{
    struct Case {
        std::string text;
        LocalizationArgs data;
        std::string failure;
    };
    // The integer check goes by the argument's type as well as its value: 2.0 is refused although
    // it is whole, while the text "12" passes in the table above. In the second text the only
    // closing bracket belongs to the inner {0}, so the outer group stays open.
    const Case cases[] = {
        {"{0", {1}, "Unclosed bracket"},
        {"{IsPlural(0):\"{0}\"", {1}, "Unclosed bracket"},
        {Nested(11), {2}, "Unknown format"},
        {"{IsPlural(0):\"x\"}", {"three"}, "Argument is not an integer."},
        {"{IsPlural(0):\"x\"}", {2.0}, "Argument is not an integer."},
        {"{IsPlural(0):\"x\"}", {std::nullopt}, "Argument is not an integer."},
        {"{IsMany(0):\"x\"}", {2}, "Unknown function IsMany"},
        {"{2}", {1, 2}, "Argument index 2 is out of range (2 arguments)."},
        {"{IsPair(a):\"x\"}", {2}, "Argument index is not an integer: \"a\"."},
        // No handler takes a group around a group, an empty group or a stray word.
        {"{{0}}", {1}, "No placeholder handler for {{0}}"},
        {"{}", {}, "No placeholder handler for {}"},
        {"{name}", {}, "No placeholder handler for {name}"},
        {"{0:D2}", {1}, "No placeholder handler for {0:D2}"},
    };
    for (const Case& c : cases) {
        auto result = LocalizationFormatter::TryFormat(c.text, c.data);
        // The streamed *result is evaluated only when the assertion fails, which is when there is
        // a value to print.
        ASSERT_FALSE(result) << c.text << " gave " << *result;
        EXPECT_EQ(result.ErrorMessage(), c.failure) << c.text;
    }
}

TEST_F(FormatterReportTest, AFailureShowsTheDebuggingTextLogsAndReports)
{
    // The same arguments are written in two ways: joined with a comma and a space in the shown
    // text, and with a bare comma inside brackets in the log line. The missing argument reads null
    // in both.
    std::string shown = LocalizationFormatter::Format("{0} of {1", {3, std::nullopt, "x"});

    EXPECT_EQ(shown, "key: {0} of {1, data: 3, null, x");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(
        lines[0], "[LOCALIZATION] Cannot fill \"{0} of {1\" with [3,null,x]: Unclosed bracket");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "Unclosed bracket");
    EXPECT_EQ(reports[0].path, "LogExceptionParameters.Format");
}

TEST_F(FormatterReportTest, AFilledTextIsNeitherLoggedNorReported)
{
    EXPECT_EQ(LocalizationFormatter::Format(Lives, {2}), "2 lives");
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(reports.empty());
}
