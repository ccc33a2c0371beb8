// The remote configuration service on its own: what a document may hold, how parameter
// texts read as numbers and bools, and how the activated set is kept across runs.

#include "framework/remoteconfig/RemoteConfigService.h"
#include "framework/remoteconfig/RemoteConfigDocument.h"

#include "RemoteConfigSupport.h"
#include "support/TestFifo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using namespace vistrel;
using vistrel::testing::TestFifo;

namespace {

// Adds a way to run a complete fetch by URL to the shared fixture, which supplies the service, its
// store, the HTTP side and the frame loop.
class RemoteConfigServiceTest : public vistrel::testing::RemoteConfigFixture {
protected:
    // Runs a fetch of `url` on the frame loop until it ends; false when it has not within
    // a few seconds of real time.
    bool FetchUntilDone(const std::string& url)
    {
        ScheduleHandle fetching
            = frames.scheduler.Start(service->Fetch(url, std::chrono::seconds(1)));
        // Polls the HTTP side after each frame's update, so that a transfer can make progress
        // while the loop below steps frames. The hook stays set after the function returns.
        frames.afterUpdate = [this] { http.Poll(); };
        // Bounds the wait, so a fetch that never ends makes the test fail instead of hanging it.
        // The steady clock is not affected by changes to the system time.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (fetching.Active() && std::chrono::steady_clock::now() < deadline) {
            // Waits up to 10 ms for activity on each pass, which keeps the loop from spinning at
            // full speed.
            http.WaitForActivity(std::chrono::milliseconds(10));
            frames.Step();
        }
        return !fetching.Active();
    }
};

} // namespace

TEST(RemoteConfigDocumentTest, ReadsTextsNumbersBooleansAndRecordsAndRefusesNullAlone)
{
    auto read = RemoteConfigDocument::Read(R"({"a": "x", "b": 5, "c": true, "d": 1.5, "e": -3,
        "f": {"id": "hints", "amount": 2}, "g": [1, 2], "h": null, "i": ""})");
    ASSERT_TRUE(read) << read.ErrorMessage();
    // Values that are not strings are kept as their JSON text. A record is written compactly with
    // its keys in sorted order, so "id" before "amount" in the source comes back as "amount"
    // first. An empty string counts as a value; null does not, and "h" is listed as refused
    // instead.
    const RemoteConfigDocument::Values expected{{"a", "x"}, {"b", "5"}, {"c", "true"}, {"d", "1.5"},
        {"e", "-3"}, {"f", R"({"amount":2,"id":"hints"})"}, {"g", "[1,2]"}, {"i", ""}};
    EXPECT_EQ(read->values, expected);
    ASSERT_EQ(read->refused.size(), 1u);
    EXPECT_TRUE(read->refused.contains("h"));
}

TEST(RemoteConfigDocumentTest, RefusesAnythingButOneObject)
{
    // Besides other JSON types and cut-off input, this covers a second object after a complete
    // first one, and a byte that is not valid UTF-8 in front of an object.
    for (const char* text : {"", "   ", "[]", "[{\"a\": \"1\"}]", "\"text\"", "5", "null", "true",
             "{\"a\": ", "{\"a\": \"1\"} {}", "not json", "\xff{}"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(RemoteConfigDocument::Read(text));
    }
}

TEST(RemoteConfigDocumentTest, WritesWhatItReadsBack)
{
    // The quotes and the newline need escaping on the way out. The record is JSON held as text and
    // must come back as exactly the same text.
    const RemoteConfigDocument::Values values{
        {"a", "x"}, {"quote", "say \"hi\"\n"}, {"record", R"({"id":"coins"})"}, {"empty", ""}};
    auto read = RemoteConfigDocument::Read(RemoteConfigDocument::Write(values));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->values, values);
}

TEST(RemoteConfigServiceReadingTest, ReadsNumbersAndBooleansStrictly)
{
    // An empty optional means that the text must be refused; the float and bool cases use the same
    // convention.
    struct IntCase {
        const char* text;
        std::optional<int32_t> value;
    };
    // Surrounding spaces and a single sign are accepted. 2147483647 is the largest 32-bit value,
    // and one more is refused rather than wrapped or clamped. Decimals, exponents and hexadecimal
    // are refused even where they stand for a whole number, as in "5.0".
    for (const IntCase& c :
        std::initializer_list<IntCase>{{"5", 5}, {" -3 ", -3}, {"+8", 8},
            {"2147483647", 2147483647}, {"-2147483648", -2147483648LL}, {"2147483648", {}},
            {"5.0", {}}, {"5x", {}}, {"", {}}, {"+", {}}, {"+-1", {}}, {"0x10", {}}, {"1e3", {}}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RemoteConfigService::ReadInt(c.text), c.value);
    }
    struct FloatCase {
        const char* text;
        std::optional<float> value;
    };
    // Exponents are allowed here, unlike for integers, but the result must be finite: "1e999" is
    // out of range and gives nothing rather than infinity, just as the words "nan" and "inf" do.
    for (const FloatCase& c : std::initializer_list<FloatCase>{{"0.5", 0.5f}, {"2", 2.0f},
             {"-1.25", -1.25f}, {"1e3", 1000.0f}, {" 3.5 ", 3.5f}, {"1,5", {}}, {"nan", {}},
             {"inf", {}}, {"1e999", {}}, {"", {}}, {".", {}}, {"1.5s", {}}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RemoteConfigService::ReadFloat(c.text), c.value);
    }
    struct BoolCase {
        const char* text;
        std::optional<bool> value;
    };
    // Case does not matter and spaces around the word are ignored. Of the numbers only 1 and 0
    // count, so "2" is refused rather than taken as true.
    for (const BoolCase& c : std::initializer_list<BoolCase>{{"true", true}, {"TRUE", true},
             {"1", true}, {" false ", false}, {"0", false}, {"False", false}, {"yes", {}},
             {"2", {}}, {"", {}}, {"truex", {}}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RemoteConfigService::ReadBool(c.text), c.value);
    }
}

TEST_F(RemoteConfigServiceTest, KeepsTheActivatedSetForTheNextRun)
{
    EXPECT_EQ(service->LastFetchStatus().status, RemoteConfigFetchStatus::Pending);
    Activate(R"({"Gameplay_TimePerDifference": 40, "name": "x"})");
    EXPECT_EQ(service->LastFetchStatus().status, RemoteConfigFetchStatus::Success);
    ASSERT_TRUE(store.Has(RemoteConfigService::ActivatedKey));
    // Storing the set is not enough; it must also be flushed. The exact number of flushes is left
    // open.
    EXPECT_GE(store.FlushCount(), 1);

    Restart();
    EXPECT_EQ(service->GetInt("Gameplay_TimePerDifference"), 40);
    EXPECT_EQ(service->GetString("name"), "x");
    // A missing name reads as an empty string, so GetString cannot tell it from a value that is
    // empty. GetInt returns no value for "x", which is not a number.
    EXPECT_EQ(service->GetString("missing"), "");
    EXPECT_EQ(service->GetInt("name"), std::nullopt);
}

TEST_F(RemoteConfigServiceTest, ActivatingTheSameValuesAgainIsNothingNew)
{
    Activate(R"({"a": "1"})");
    std::filesystem::path file = folder.Path() / "remote.json";
    service->FetchFile(file);
    // Activate reports whether the values in force changed. Fetching equal values changes nothing,
    // and neither does the second call, which has no new fetch behind it.
    EXPECT_FALSE(service->Activate());
    EXPECT_FALSE(service->Activate());
    EXPECT_EQ(service->GetString("a"), "1");
}

TEST_F(RemoteConfigServiceTest, ABrokenDocumentOrMissingFileActivatesNothing)
{
    Activate(R"({"a": "1", "b": "2"})");
    // The first document has a readable "a" of 9 before it breaks off. "a" must stay 1, so nothing
    // from a partly readable document may be applied.
    for (const char* document : {R"({"a": "9", "b": )", "[1]", ""}) {
        SCOPED_TRACE(document);
        Activate(document);
        EXPECT_EQ(service->LastFetchStatus().status, RemoteConfigFetchStatus::Failure);
        EXPECT_EQ(service->LastFetchStatus().reason, RemoteConfigFailureReason::Malformed);
        EXPECT_EQ(service->GetString("a"), "1");
    }
    service->FetchFile(folder.Path() / "missing.json");
    EXPECT_FALSE(service->Activate());
    // A file that is not there is reported as Server, which sets it apart from one that was read
    // but is Malformed.
    EXPECT_EQ(service->LastFetchStatus().reason, RemoteConfigFailureReason::Server);
    Restart();
    // The value survives the restart, so the failed fetches did not overwrite the kept set either.
    EXPECT_EQ(service->GetString("b"), "2");
}

TEST_F(RemoteConfigServiceTest, ANullValueKeepsItsEarlierTextWhileTheOthersApply)
{
    Activate(R"({"a": "1", "b": "2"})");
    Activate(R"({"a": null, "b": "3", "c": null})");
    // The nulls are reported although the rest of the document took effect: "b" moves to 3, "a"
    // keeps its earlier 1, and "c", which had no earlier text, still reads as empty.
    EXPECT_EQ(service->LastFetchStatus().reason, RemoteConfigFailureReason::WrongType);
    EXPECT_EQ(service->GetString("a"), "1");
    EXPECT_EQ(service->GetString("b"), "3");
    EXPECT_EQ(service->GetString("c"), "");
}

TEST_F(RemoteConfigServiceTest, ADamagedKeptSetIsIgnored)
{
    // Puts cut-off JSON where the service keeps its activated set, so that the restart has to read
    // it. The service then starts with no values and can still take a new document.
    ASSERT_TRUE(store.Set(RemoteConfigService::ActivatedKey, "{\"a\": "));
    Restart();
    EXPECT_TRUE(service->Activated().empty());
    Activate(R"({"a": "1"})");
    EXPECT_EQ(service->GetString("a"), "1");
}

TEST_F(RemoteConfigServiceTest, AFileUrlIsReadWithItsEscapesDecoded)
{
    std::filesystem::path file = folder.Path() / "remote config.json";
    std::ofstream(file) << R"({"a": "7"})";
    // The file's name contains a space, which the URL writes as %20. Without decoding, the path
    // would name a file that does not exist.
    std::string url = "file://" + (folder.Path() / "remote%20config.json").string();
    ASSERT_TRUE(FetchUntilDone(url));
    EXPECT_EQ(service->LastFetchStatus().status, RemoteConfigFetchStatus::Success);
    EXPECT_TRUE(service->Activate());
    EXPECT_EQ(service->GetString("a"), "7");
}

// A file:// source that is not a regular file of at most MaxDocumentBytes is a failed
// fetch, told at once: a FIFO nobody writes to is never waited on, on the main thread or
// any other, and the values of the last fetch stay.
TEST_F(RemoteConfigServiceTest, AFifoADeviceOrAnOversizeFileAsTheSourceFailsTheFetch)
{
    Activate(R"({"a": "1"})");
    TestFifo fifo(folder.Path() / "fifo.json");
    std::filesystem::path huge = folder.Path() / "huge.json";
    // The file must exist before it can be resized. Growing it gives it a size of four times the
    // limit without writing that much data.
    std::ofstream(huge).close();
    std::filesystem::resize_file(huge, 4 * RemoteConfigService::MaxDocumentBytes);
    for (const std::filesystem::path& source :
        {fifo.Path(), std::filesystem::path("/dev/zero"), huge}) {
        SCOPED_TRACE(source.string());
        // Stops the test at once if the fetch is still running, since the status below would not
        // yet belong to this source.
        ASSERT_TRUE(FetchUntilDone("file://" + source.string()));
        const RemoteConfigFetchState& state = service->LastFetchStatus();
        EXPECT_EQ(state.status, RemoteConfigFetchStatus::Failure);
        EXPECT_EQ(state.reason, RemoteConfigFailureReason::Malformed);
        // The detail must name the source, so that a failed fetch can be traced to its file.
        EXPECT_NE(state.detail.find(source.string()), std::string::npos) << state.detail;
        EXPECT_FALSE(service->Activate());
        EXPECT_EQ(service->GetString("a"), "1");
    }
    EXPECT_FALSE(fifo.HadToRelease()) << "the fetch waited on the FIFO";
}
