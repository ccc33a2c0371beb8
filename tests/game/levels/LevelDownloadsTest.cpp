// Level store files fetched all at once: their order, the progress they report, the
// analytics that say which came and which did not, and the store's own size.

#include "game/levels/LevelDownloads.h"

#include "LevelLoadingSupport.h"

#include <gtest/gtest.h>

using namespace vistrel;
using vistrel::testing::LoadingWorld;
using vistrel::testing::ReadText;
using vistrel::testing::Reported;
using vistrel::testing::StoreFixture;

namespace {

using Files = LevelDownloads::Files;

// Events are compared as whole vectors, so the order of the parameters counts as well as their
// values. The paths are given as the event joins them, commas included.
std::vector<Parameter> Success(const std::string& paths)
{
    return {{"status", "success"}, {"download_paths", paths}};
}

// The same with a third parameter. Each reason carries its own closing "; ", which the caller has
// to pass along, as in "protocol_error; ".
std::vector<Parameter> Failure(const std::string& paths, const std::string& reason)
{
    return {{"status", "failed"}, {"download_paths", paths}, {"fail_reason", reason}};
}

// What a download is compared with. ReadText opens the file as binary, so no byte is changed on
// the way; a file that cannot be opened gives an empty vector rather than an error.
std::vector<uint8_t> FileBytes(const std::filesystem::path& path)
{
    std::string text = ReadText(path);
    return {text.begin(), text.end()};
}

} // namespace

TEST(LevelDownloadsTest, FilesComeInTheOrderAskedWithProgressEachFrameAndOneSuccessEvent)
{
    TempFolder temp;
    StoreFixture fixture(temp.Path());
    fixture.WriteLevel(1, 2);
    fixture.WriteLevel(2, 1);
    LoadingWorld world(fixture.Root());
    // The two folders are mixed and out of sorted order on purpose: an answer in order of arrival
    // or of name would put the wrong bytes at some index below.
    const std::vector<std::string> paths{"2/mix_1.png", "1/data.json", "1/base.png", "2/data.json"};

    // Progress starts from 0.1 and has 0.4 to cover, so the last report has to be 0.1 + 0.4 = 0.5.
    auto outcome = world.Run(world.manager.DownloadMultipleFiles(paths, 0.1f, 0.4f));
    // Two optionals, one inside the other: the outer is empty when the task ended without a value,
    // the inner when the request failed. Both must be filled before the double dereference on the
    // next line.
    ASSERT_TRUE(outcome.value && *outcome.value) << outcome.ErrorText();
    const Files& files = **outcome.value;
    ASSERT_EQ(files.size(), paths.size());
    for (size_t index = 0; index < paths.size(); ++index)
        EXPECT_EQ(files[index], FileBytes(fixture.Root() / "levels" / paths[index]))
            << paths[index];

    // One report per frame in which more files had come: rising, ending at the top.
    ASSERT_FALSE(world.progress.empty());
    for (size_t index = 1; index < world.progress.size(); ++index)
        EXPECT_GT(world.progress[index], world.progress[index - 1]);
    // The first report already counts a file that came, so it lies above the starting offset
    // instead of repeating it.
    EXPECT_GT(world.progress.front(), 0.1f);
    EXPECT_FLOAT_EQ(world.progress.back(), 0.5f);

    auto events = world.EventsNamed("vtl_image_download");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->parameters, Success("2/mix_1.png,1/data.json,1/base.png,2/data.json"));
}

TEST(LevelDownloadsTest, NoProgressOffsetReportsNothing)
{
    TempFolder temp;
    StoreFixture fixture(temp.Path());
    fixture.WriteLevel(1, 1);
    LoadingWorld world(fixture.Root());
    // The world subscribes to loading progress in its constructor, so a report made at any moment
    // of this run would land in world.progress.
    auto outcome = world.Run(world.manager.DownloadMultipleFiles(
        {"1/data.json", "1/base.png"}, LevelDownloads::NoProgress, 0.1f));
    ASSERT_TRUE(outcome.value && *outcome.value);
    EXPECT_TRUE(world.progress.empty());
}

// Every path is followed by "," unless it is the last one asked for, on whichever side it
// lands; the reasons come in a fixed order. Read from a folder, where every file ends in
// the frame it starts in, so none is stopped by another's failure.
// The first failed file stops the others, so which of them had arrived by then depends on
// the transfers' pace: each event may list only files of its own side, each path followed
// by "," unless it is the request's last, and the failure's reasons follow the failed
// files it lists, in their fixed order.
TEST(LevelDownloadsTest, AFailedFileFailsTheRequestAndEachSideIsReported)
{
    // What becomes of a path when its transfer runs to its end. A file that would arrive may still
    // be missing from both events, if a failure stopped it first.
    enum Outcome { Arrives, Missing, TooLarge };
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, Outcome>> paths;
        // 0 leaves the store's own limit in place.
        std::uint64_t maxBytes;
    };
    // The limit of 2000 lies between the 5000 bytes of big.bin and the 84 bytes of level 1's data
    // file, so in the cases that set it the first is refused and the second passes.
    const Case cases[] = {
        {"a missing file in the middle",
            {{"1/data.json", Arrives}, {"9/data.json", Missing}, {"1/base.png", Arrives}}, 0},
        {"a missing last file", {{"1/data.json", Arrives}, {"9/data.json", Missing}}, 0},
        {"nothing there", {{"8/data.json", Missing}, {"9/data.json", Missing}}, 0},
        {"a file over the size limit", {{"big.bin", TooLarge}, {"1/data.json", Arrives}}, 2000},
        {"both kinds", {{"big.bin", TooLarge}, {"9/data.json", Missing}, {"1/data.json", Arrives}},
            2000},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        TempFolder temp;
        StoreFixture fixture(temp.Path());
        fixture.WriteLevel(1, 1);
        fixture.WriteFile("levels/big.bin", std::vector<uint8_t>(5000, 7));
        LoadingWorld world(fixture.Root());
        // Replaces the server address that the world's constructor set; from here on the files are
        // read from the disk.
        world.store.SetBaseUrl(LevelDownloads::FolderUrl(fixture.Root() / "levels"));
        if (test.maxBytes) {
            // A changed copy of the store's options, so that its time-outs and the rest stay as
            // they were.
            HttpOptions limited = world.store.Options();
            limited.maxResponseBytes = test.maxBytes;
            world.store.SetHttpOptions(limited);
        }
        std::vector<std::string> paths;
        for (const auto& [path, outcome] : test.paths)
            paths.push_back(path);

        auto outcome = world.Run(world.manager.DownloadMultipleFiles(paths, 0, 1));
        // A failed file is an answer, not an error: the task must still end with a value, and that
        // value is the empty inner optional.
        ASSERT_TRUE(outcome.value.has_value()) << outcome.ErrorText();
        EXPECT_FALSE(*outcome.value) << "a request with a failed file answers none";

        // Splits an event's paths, checking the separators, and gives their outcomes.
        auto listed = [&](const std::string& text) {
            std::vector<Outcome> outcomes;
            std::string rebuilt;
            // Walks the request in its own order and puts the text together again from the entries
            // it finds. For the first case a success event "1/data.json,1/base.png" gives back
            // exactly that, as "9/data.json," is not in it. A foreign path, a wrong comma or
            // another order leaves the two texts different.
            for (const auto& [path, kind] : test.paths) {
                // Compares the text of the paths, not their positions, so a case must not name its
                // last path twice.
                const std::string entry = path + (path == paths.back() ? "" : ",");
                if (text.find(entry) != std::string::npos) {
                    rebuilt += entry;
                    outcomes.push_back(kind);
                }
            }
            EXPECT_EQ(rebuilt, text);
            return outcomes;
        };
        int failures = 0;
        for (const Reported* event : world.EventsNamed("vtl_image_download")) {
            ASSERT_GE(event->parameters.size(), 2u);
            const std::string status = event->parameters[0].ValueText();
            const std::vector<Outcome> outcomes = listed(event->parameters[1].ValueText());
            EXPECT_FALSE(outcomes.empty()) << status << " with no paths";
            if (status == "success") {
                for (Outcome kind : outcomes)
                    EXPECT_EQ(kind, Arrives);
                continue;
            }
            ASSERT_EQ(status, "failed");
            ASSERT_EQ(event->parameters.size(), 3u);
            ++failures;
            // Looks only at the files this event lists: a file that was stopped before it failed
            // must add no reason.
            auto any = [&](Outcome wanted) {
                return std::find(outcomes.begin(), outcomes.end(), wanted) != outcomes.end();
            };
            EXPECT_FALSE(any(Arrives));
            EXPECT_EQ(event->parameters[2].ValueText(),
                std::string(any(Missing) ? "protocol_error; " : "")
                    + (any(TooLarge) ? "data_processing__error; " : ""));
        }
        // One failed event for the whole request, even where two files fail, as in "nothing
        // there".
        EXPECT_EQ(failures, 1);
        EXPECT_FLOAT_EQ(world.progress.back(), 1.0f) << "failed files count as finished";
    }
}

TEST(LevelDownloadsTest, AStoreThatCannotBeReachedIsAConnectionError)
{
    TempFolder temp;
    StoreFixture fixture(temp.Path());
    LoadingWorld world(fixture.Root());
    // Must come after the world is built, whose constructor points the store at its running
    // server.
    world.store.SetBaseUrl(vistrel::testing::ClosedStoreUrl());

    auto outcome
        = world.Run(world.manager.DownloadMultipleFiles({"1/data.json", "2/data.json"}, 0, 1));
    ASSERT_TRUE(outcome.value.has_value());
    EXPECT_FALSE(*outcome.value);
    auto events = world.EventsNamed("vtl_image_download");
    ASSERT_EQ(events.size(), 1u);
    // The first refused connection stops the other transfer, which may or may not have
    // been refused by then.
    const std::vector<std::vector<Parameter>> either{
        Failure("1/data.json,2/data.json", "connection_error; "),
        Failure("1/data.json,", "connection_error; "),
        Failure("2/data.json", "connection_error; ")};
    // The comma tells the positions apart: "1/data.json," keeps its own because another path was
    // asked for after it, while "2/data.json" was the last.
    EXPECT_NE(std::find(either.begin(), either.end(), events[0]->parameters), either.end())
        << ::testing::PrintToString(events[0]->parameters);
}

// The store may move a file within its own host; to another host (here the same address
// on another port) only when that host is a CDN its settings list.
TEST(LevelDownloadsTest, AFileRedirectedToAnotherHostComesOnlyFromAListedOne)
{
    TempFolder temp;
    StoreFixture fixture(temp.Path());
    fixture.WriteLevel(1, 1);
    // The same bytes that WriteLevel gave levels/1/data.json. The arriving cases can therefore
    // share one comparison, whether the file came from moved/ or from the CDN, which serves the
    // same root.
    fixture.WriteFile("moved/1/data.json", StoreFixture::Data(1, 1));
    // Before the world, so that its client's connections are closed when the CDN stops.
    vistrel::testing::ContentServer cdn(fixture.Root());
    cdn.Start();
    LoadingWorld world(fixture.Root());
    const std::string cdnHost = "127.0.0.1:" + std::to_string(cdn.Server().Port());

    struct Case {
        const char* name;
        std::string location;
        std::vector<std::string> redirectHosts;
        bool arrives;
    };
    const Case cases[] = {
        {"within the store's host", world.server.Url("moved/1/data.json"), {}, true},
        {"to another host", cdn.Url("levels/1/data.json"), {}, false},
        {"to a listed CDN host", cdn.Url("levels/1/data.json"), {cdnHost}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One world serves all the cases; without this, events of an earlier case would still be
        // in the list checked below.
        world.events.clear();
        world.server.Redirect("levels/1/data.json", c.location);
        world.store.SetRedirectHosts(c.redirectHosts);
        // The server's count runs on across the cases, so the refusal is checked against its value
        // at this point.
        const int cdnAsked = cdn.Requests();
        // Goes to the store directly instead of through the manager, as its answer keeps a place
        // for each file and the text of the problem.
        auto outcome = world.Run(world.store.DownloadFiles(
            {"1/data.json", "1/base.png"}, 0, 1, world.store.BatchDeadline()));
        ASSERT_TRUE(outcome.value) << outcome.ErrorText();
        const DownloadedFiles& got = *outcome.value;
        if (c.arrives) {
            EXPECT_TRUE(got.Complete()) << got.problem;
            ASSERT_TRUE(got.files[0]);
            EXPECT_EQ(*got.files[0], FileBytes(fixture.Root() / "moved/1/data.json"));
            continue;
        }
        // Nothing is said of base.png, the second file: it may have come before the refusal or
        // been stopped by it.
        EXPECT_FALSE(got.files[0]);
        EXPECT_NE(got.problem.find("1/data.json did not arrive: "), std::string::npos)
            << got.problem;
        EXPECT_NE(got.problem.find(
                      "redirect to " + c.location + " refused: " + cdnHost + " is another host"),
            std::string::npos)
            << got.problem;
        EXPECT_EQ(cdn.Requests(), cdnAsked) << "the refused host was asked all the same";
        auto events = world.EventsNamed("vtl_image_download");
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back()->parameters, Failure("1/data.json,", "protocol_error; "));

        // Nor does the question whether the store lacks a folder go there.
        auto lacks = world.Run(world.store.Lacks("1/data.json"));
        // An empty value would not equal false, so this also checks that the task gave an answer.
        EXPECT_EQ(lacks.value, false) << "refused: the store cannot say";
        EXPECT_EQ(cdn.Requests(), cdnAsked);
    }
}

TEST(LevelDownloadsTest, FilesAreFetchedWithTheStoresTimeOuts)
{
    const HttpOptions options = LevelStoreSettings::DefaultHttpOptions();
    EXPECT_EQ(options.timeout, std::chrono::seconds(30));
    EXPECT_EQ(options.connectTimeout, std::chrono::seconds(10));
    EXPECT_EQ(options.maxResponseBytes, 16u * 1024 * 1024);
}

TEST(LevelDownloadsTest, TheStoresSizeIsTakenOnlyWhenItIsAPositiveWholeNumber)
{
    struct Case {
        std::optional<std::string> index;
        std::optional<int> count;
    };
    // The bounds are tried from both sides: 0 is refused and 1 taken, 1000000 taken and 1000001
    // refused. 99999999999 does not even fit a 32-bit int.
    const Case cases[] = {
        {R"({"count": 60})", 60},
        {R"({"count": 1, "other": true})", 1},
        {R"({"count": 0})", std::nullopt},
        {R"({"count": -4})", std::nullopt},
        {R"({"count": 2.5})", std::nullopt},
        {R"({"count": "60"})", std::nullopt},
        {R"({"count": 99999999999})", std::nullopt},
        {R"({"count": 1000000})", 1000000},
        {R"({"count": 1000001})", std::nullopt},
        {R"([60])", std::nullopt},
        {"count: 60", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.index.value_or("(no index.json)"));
        TempFolder temp;
        StoreFixture fixture(temp.Path());
        if (test.index)
            fixture.WriteFile("levels/index.json", *test.index);
        LoadingWorld world(fixture.Root());
        auto read = world.Run(world.store.ReadLevelCount());
        // This says only that the task ended with a result; whether that result holds a count or
        // an error is asked next.
        ASSERT_TRUE(read.value);
        EXPECT_EQ(read.value->Ok(), test.count.has_value()) << read.value->ErrorMessage();
        if (test.count && read.value->Ok()) {
            EXPECT_EQ(**read.value, *test.count);
        }

        // A number that no case gives. The world starts with 60, which is also the first case's
        // count, so an update that did nothing would go unnoticed there.
        world.manager.remoteLevelCount = 14900;
        world.Run(world.manager.UpdateRemoteLevelCount());
        // A refused count leaves the configured one as it was.
        EXPECT_EQ(world.manager.remoteLevelCount, test.count.value_or(14900));
    }
}

TEST(LevelDownloadsTest, AStoreFolderIsReadThroughItsFileUrl)
{
    // The blank is escaped and the final slash added; the next line has a slash already and must
    // not get a second one.
    EXPECT_EQ(LevelDownloads::FolderUrl("/tmp/a b/levels"), "file:///tmp/a%20b/levels/");
    EXPECT_EQ(LevelDownloads::FolderUrl("/store/levels/"), "file:///store/levels/");
    EXPECT_EQ(LevelDownloads::WithFinalSlash("https://cdn.example/levels"),
        "https://cdn.example/levels/");

    TempFolder temp;
    // A blank in the folder's name makes the download below depend on the escaping being undone
    // when the file is opened.
    StoreFixture fixture(temp.Path() / "my store");
    fixture.WriteLevel(4, 1);
    LoadingWorld world(fixture.Root());
    world.store.SetBaseUrl(LevelDownloads::FolderUrl(fixture.Root() / "levels"));
    auto outcome
        = world.Run(world.manager.DownloadMultipleFiles({"4/data.json", "4/mix_1.png"}, 0, 1));
    ASSERT_TRUE(outcome.value && *outcome.value);
    EXPECT_EQ((**outcome.value)[0], FileBytes(fixture.Root() / "levels/4/data.json"));
    // The world's server offers the same folder, so equal bytes alone would not show where they
    // came from; a count of 0 does.
    EXPECT_EQ(world.server.Requests(), 0);
}
