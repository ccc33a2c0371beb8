/*
 * Drives a ContentStore against real folders, a ContentServer and a stepped scheduler, covering
 * built-in loads, refused paths, downloads, the cache and catalog updates. A typical test writes
 * files into the app or remote fixture, writes the catalog after them, opens the store and steps
 * frames until an operation ends. That order matters: the catalog records size and hash as they
 * are when it is written, so files changed afterwards play the damaged or replaced ones. Results
 * are judged by status, error text, files left in the cache and the number of requests the server
 * saw.
 */
#include "engine/io/ContentStore.h"

#include "TempFolder.h"
#include "engine/io/ContentFiles.h"
#include "support/ContentFixture.h"
#include "support/ContentServer.h"
#include "support/FrameStepper.h"
#include "support/TestFifo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

using namespace vistrel;
using namespace std::chrono_literals;
using vistrel::testing::ContentFixture;
using vistrel::testing::ContentServer;
using vistrel::testing::FrameStepper;
using vistrel::testing::TestFifo;

namespace {

// Real I/O takes real time: every wait for it is bounded, so a broken store fails the test
// instead of hanging it.
constexpr auto IoDeadline = 10s;

// Lets Run wait on a task of any result type. The task moves into this coroutine, but the result
// is held by reference, so the optional must outlive the running coroutine.
template <typename T> Task<void> StoreInto(Task<T> task, std::optional<T>& result)
{
    result.emplace(co_await std::move(task));
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Files in the cache's download folder, temporaries included.
int CachedFileCount(const std::filesystem::path& cache)
{
    // The error code keeps a missing folder from throwing; it counts as 0, the same as an empty
    // one.
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator files(cache / "files", error), end;
         !error && files != end; files.increment(error))
        ++count;
    return count;
}

// Shared set-up: an app folder, a remote folder behind the server and a cache, all below one
// temporary folder. Members are built in the order they are declared, so temp must come before the
// paths made from it and remote before server. store comes last and is therefore destroyed first,
// ahead of the HTTP client and scheduler it was built with.
class ContentStoreTest : public ::testing::Test {
protected:
    ContentStoreTest()
        : builtIn(temp.Path() / "app")
        , remote(temp.Path() / "cdn")
        , server(remote.Folder())
        , cache(temp.Path() / "cache")
    {
        // Ties HTTP polling to the stepper, so a test that steps frames also moves its transfers
        // along.
        stepper.afterUpdate = [this] { http.Poll(); };
        server.Start();
    }

    ContentStoreSettings Settings(bool withRemote = true) const
    {
        ContentStoreSettings settings;
        settings.builtInFolder = builtIn.Folder();
        settings.remoteCatalogUrl = withRemote ? server.Url("catalog.json") : "";
        settings.cacheFolder = cache;
        return settings;
    }
    ContentStore& OpenStore(ContentStoreSettings settings)
    {
        // The old store goes first; assignment alone would build the new one while the old one was
        // still alive on the same cache folder.
        store.reset();
        store = std::make_unique<ContentStore>(http, stepper.scheduler, std::move(settings));
        return *store;
    }
    // A store over the remote catalog as it is now.
    ContentStore& OpenUpdatedStore()
    {
        OpenStore(Settings());
        auto updated = Run(store->UpdateCatalog());
        EXPECT_TRUE(updated && updated->Ok()) << (updated ? updated->ErrorMessage() : "");
        return *store;
    }

    // Steps frames, pumping HTTP, until `done` or the deadline.
    bool StepUntil(const std::function<bool()>& done)
    {
        auto deadline = std::chrono::steady_clock::now() + IoDeadline;
        // The condition is tested before the clock and before the first step, so an operation that
        // is already done passes without a frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            stepper.Step();
            http.WaitForActivity(5ms);
        }
        return true;
    }
    template <typename T> std::optional<T> Run(Task<T> task)
    {
        // Stays empty when the deadline passes, so callers look at the optional before they use
        // its value.
        std::optional<T> result;
        ScheduleHandle running = stepper.scheduler.Start(StoreInto(std::move(task), result));
        EXPECT_TRUE(StepUntil([&] { return result.has_value(); })) << "the task did not end";
        return result;
    }
    void Finish(const ContentHandle& operation)
    {
        // The assertion leaves only this helper; after a timeout the caller goes on with an
        // unfinished operation.
        ASSERT_TRUE(StepUntil([&] { return operation.IsDone(); })) << "the operation did not end";
    }
    template <typename T> ContentOperation<T> Load(const std::string& address)
    {
        ContentOperation<T> load = store->LoadAsset<T>(address);
        Finish(load);
        return load;
    }

    TempFolder temp;
    ContentFixture builtIn;
    ContentFixture remote;
    ContentServer server;
    std::filesystem::path cache;
    FrameStepper stepper;
    HttpClient http;
    std::unique_ptr<ContentStore> store;
};

} // namespace

// ============================================================================
// Built-in content
// ============================================================================

TEST_F(ContentStoreTest, BuiltInContentNeedsNoDownloadAndLoadsInALaterFrame)
{
    builtIn.WriteLevel(1, 2);
    builtIn.WriteCatalog();
    OpenStore(Settings(false));
    EXPECT_TRUE(store->Problems().empty());

    auto size = store->DownloadSize("Levels/1/data.json");
    ASSERT_TRUE(size.Ok()) << size.ErrorMessage();
    EXPECT_EQ(*size, 0u);
    auto download = store->DownloadDependencies("Levels/1/data.json");
    // Nothing has to be fetched, so the operation is already finished on return, before a frame is
    // stepped.
    EXPECT_TRUE(download.IsDone());
    EXPECT_EQ(download.Status(), ContentStatus::Succeeded);

    auto text = store->LoadAsset<std::string>("Levels/1/data.json");
    // Even a local file is not ready within the call; one step of the scheduler brings it.
    EXPECT_FALSE(text.IsDone());
    stepper.Step();
    ASSERT_TRUE(text.IsDone());
    ASSERT_NE(text.Result(), nullptr) << text.Error();
    EXPECT_EQ(*text.Result(), ContentFixture::LevelData(1, 2));

    auto patch = Load<RgbaImage>("Levels/1/atlas.spriteatlas[mix_2]");
    ASSERT_NE(patch.Result(), nullptr) << patch.Error();
    EXPECT_EQ(patch.Result()->width, 2);
    EXPECT_EQ(patch.Result()->Pixel(1, 1)[0], 102);

    auto base = store->LoadBuiltIn<RgbaImage>("Levels/1/atlas.spriteatlas[base]");
    ASSERT_TRUE(base.Ok()) << base.ErrorMessage();
    EXPECT_EQ(base->width, 8);
    EXPECT_EQ(base->height, 6);
}

TEST_F(ContentStoreTest, DamagedPicturesAreClearErrors)
{
    auto picture = ContentFixture::Picture(32, 4, 9);
    // The first half of a real picture: it starts correctly and ends too early.
    builtIn.WriteFile("Levels/1/cut.png",
        std::vector<std::uint8_t>(picture.begin(), picture.begin() + picture.size() / 2));
    builtIn.WriteFile("Levels/1/noise.png", "not a picture at all");
    // Undamaged, and refused only for its size: 32 pixels wide against the limit of 16 set below.
    builtIn.WriteFile("Levels/1/wide.png", picture);
    builtIn.WriteFile("Levels/1/data.json", "{}");
    builtIn.WriteCatalog();
    auto settings = Settings(false);
    settings.imageLimits.maxWidth = 16;
    OpenStore(settings);

    for (const char* address :
        {"Levels/1/atlas.spriteatlas[cut]", "Levels/1/atlas.spriteatlas[noise]",
            "Levels/1/atlas.spriteatlas[wide]", "Levels/1/data.json"}) {
        auto load = Load<RgbaImage>(address);
        EXPECT_EQ(load.Status(), ContentStatus::Failed) << address;
        EXPECT_EQ(load.Result(), nullptr) << address;
        EXPECT_TRUE(Contains(load.Error(), address)) << load.Error();
        EXPECT_TRUE(Contains(load.Error(), "not a usable picture")) << load.Error();
    }
}

TEST_F(ContentStoreTest, AMissingAddressIsAnErrorEverywhere)
{
    builtIn.WriteLevel(1, 1);
    builtIn.WriteCatalog();
    OpenStore(Settings(false));
    const std::string address = "Levels/99/data.json";

    auto size = store->DownloadSize(address);
    ASSERT_FALSE(size.Ok());
    EXPECT_TRUE(Contains(size.ErrorMessage(), "no content at address " + address));
    // No step is needed for this failure: the operation comes back already ended.
    EXPECT_EQ(store->DownloadDependencies(address).Status(), ContentStatus::Failed);
    auto load = Load<std::string>(address);
    EXPECT_EQ(load.Status(), ContentStatus::Failed);
    EXPECT_TRUE(Contains(load.Error(), address));
    EXPECT_FALSE(store->LoadBuiltIn<std::string>(address).Ok());
}

TEST_F(ContentStoreTest, AFolderWithoutCatalogIsReportedAndHoldsNothing)
{
    builtIn.WriteLevel(1, 1);
    OpenStore(Settings(false));
    // The store still opens. The level's files are on disk, but without a catalog they have no
    // address.
    ASSERT_EQ(store->Problems().size(), 1u);
    EXPECT_TRUE(Contains(store->Problems()[0], "built-in content"));
    EXPECT_FALSE(store->DownloadSize("Levels/1/data.json").Ok());
}

// ============================================================================
// Path traversal
// ============================================================================

TEST_F(ContentStoreTest, CatalogEntriesThatLeaveTheirFolderAreRefused)
{
    ContentFixture outside(temp.Path());
    // Both entries below arrive at this file if followed: app/../secret.txt from the built-in
    // folder and cache/files/../../secret.txt from the download folder.
    outside.WriteFile("secret.txt", "top secret");
    auto secret = ContentFixture::Bytes("top secret");
    // Size and hash are right, so nothing but the path can get the entry refused.
    ContentEntry leaving{"../secret.txt", secret.size(), Sha256Hex(secret)};

    ContentCatalog local;
    local.Add("Levels/1/data.json", leaving);
    builtIn.WriteFile("catalog.json", local.ToJson());
    ContentCatalog far;
    far.Add("Levels/30/data.json", {"../../secret.txt", secret.size(), Sha256Hex(secret)});
    remote.WriteFile("catalog.json", far.ToJson());
    OpenUpdatedStore();

    for (const char* address : {"Levels/1/data.json", "Levels/30/data.json"}) {
        auto size = store->DownloadSize(address);
        ASSERT_FALSE(size.Ok()) << address;
        // This wording sets a refused entry apart from an address that is not listed, which reads
        // "no content at address".
        EXPECT_TRUE(Contains(size.ErrorMessage(), "refused")) << size.ErrorMessage();
        EXPECT_TRUE(Contains(size.ErrorMessage(), "inside the content folder"))
            << size.ErrorMessage();
        EXPECT_EQ(Load<std::string>(address).Status(), ContentStatus::Failed) << address;
    }
    EXPECT_FALSE(store->LoadBuiltIn<std::string>("Levels/1/data.json").Ok());
    EXPECT_EQ(server.Requests(), 1) << "only the catalog was fetched";
}

TEST_F(ContentStoreTest, ALinkOutOfTheBuiltInFolderIsNotFollowed)
{
    ContentFixture outside(temp.Path());
    outside.WriteFile("secret.txt", "top secret");
    std::filesystem::create_directories(builtIn.Folder() / "Levels/1");
    // The link's own path is plain and lies inside the folder, so checking its text would not be
    // enough; where it leads has to be looked at as well.
    std::filesystem::create_symlink(
        temp.Path() / "secret.txt", builtIn.Folder() / "Levels/1/data.json");
    builtIn.WriteCatalog();
    OpenStore(Settings(false));

    auto load = Load<std::string>("Levels/1/data.json");
    EXPECT_EQ(load.Status(), ContentStatus::Failed);
    EXPECT_TRUE(Contains(load.Error(), "outside")) << load.Error();
}

// A built-in file that became a FIFO, or grew past the size its catalog gives, is refused
// as it is loaded: never waited on for a writer, nor read whole.
TEST_F(ContentStoreTest, ABuiltInFileThatIsAFifoOrHasGrownIsRefusedUnread)
{
    builtIn.WriteLevel(1, 1);
    // Written while the files are still intact, so it holds the small size that the grown picture
    // then exceeds.
    builtIn.WriteCatalog();
    std::filesystem::remove(builtIn.Folder() / "Levels/1/data.json");
    TestFifo fifo(builtIn.Folder() / "Levels/1/data.json");
    std::filesystem::resize_file(builtIn.Folder() / "Levels/1/base.png", 64 * 1024 * 1024);
    OpenStore(Settings(false));

    struct Case {
        const char* address;
        const char* said;
    };
    for (const Case& c : {Case{"Levels/1/data.json", "is not a regular file (a FIFO)"},
             Case{"Levels/1/atlas.spriteatlas[base]", "is larger than the limit of"}}) {
        SCOPED_TRACE(c.address);
        // Asks for raw bytes, so picture decoding cannot be the cause of the failure.
        auto load = Load<std::vector<std::uint8_t>>(c.address);
        EXPECT_EQ(load.Status(), ContentStatus::Failed);
        EXPECT_TRUE(Contains(load.Error(), c.said)) << load.Error();
    }
    EXPECT_FALSE(fifo.HadToRelease()) << "a load waited on the FIFO";
}

// ============================================================================
// Downloads
// ============================================================================

TEST_F(ContentStoreTest, ARemoteFileIsDownloadedCheckedAndKeptForTheNextRun)
{
    remote.WriteLevel(25, 1);
    std::string big(300'000, 'x');
    remote.WriteFile("Levels/25/notes.txt", big);
    remote.WriteCatalog();
    OpenUpdatedStore();

    auto size = store->DownloadSize("Levels/25/notes.txt");
    ASSERT_TRUE(size.Ok()) << size.ErrorMessage();
    EXPECT_EQ(*size, big.size());

    auto download = store->DownloadDependencies("Levels/25/notes.txt");
    std::vector<double> progress;
    // Each check takes its sample before asking IsDone, so the last sample belongs to the finished
    // download and must be 1.0.
    ASSERT_TRUE(StepUntil([&] {
        progress.push_back(download.PercentComplete());
        return download.IsDone();
    }));
    ASSERT_EQ(download.Status(), ContentStatus::Succeeded) << download.Error();
    EXPECT_EQ(*download.Result(), big.size());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GE(progress.front(), 0.0);
    EXPECT_EQ(progress.back(), 1.0);
    // DownloadSize counts what is still to be fetched, so the 300000 bytes from before have become
    // 0.
    EXPECT_EQ(*store->DownloadSize("Levels/25/notes.txt"), 0u);

    // Loading what is not on the device yet downloads it first.
    auto base = Load<RgbaImage>("Levels/25/atlas.spriteatlas[base]");
    ASSERT_NE(base.Result(), nullptr) << base.Error();
    EXPECT_EQ(base.Result()->Pixel(0, 0)[0], 25);

    // The next run cannot reach the host, and needs not.
    server.GoDown();
    int asked = server.Requests();
    // UpdateCatalog is not called yet: the sizes asked for below come from the catalog kept in the
    // cache folder.
    OpenStore(Settings());
    EXPECT_EQ(*store->DownloadSize("Levels/25/notes.txt"), 0u);
    EXPECT_EQ(*store->DownloadSize("Levels/25/atlas.spriteatlas[base]"), 0u);
    // Listed in the kept catalog but never downloaded, so it still has bytes to fetch.
    EXPECT_GT(*store->DownloadSize("Levels/25/data.json"), 0u);
    auto notes = Load<std::string>("Levels/25/notes.txt");
    ASSERT_NE(notes.Result(), nullptr) << notes.Error();
    EXPECT_EQ(*notes.Result(), big);
    auto update = Run(store->UpdateCatalog());
    ASSERT_TRUE(update.has_value());
    EXPECT_FALSE(update->Ok());
    EXPECT_EQ(*store->DownloadSize("Levels/25/notes.txt"), 0u) << "the kept catalog stays in use";
    EXPECT_EQ(server.Requests(), asked + 1) << "only the catalog was asked for";
}

TEST_F(ContentStoreTest, ADownloadThatDoesNotMatchItsCatalogIsRefusedAndNothingKept)
{
    const std::string original = "the level's real data";
    struct Case {
        const char* what;
        std::optional<std::string> served; // none: the file is gone from the host
        const char* error;
    };
    // The original has 21 bytes. The first row also has 21, so only the hash tells it apart; the
    // second has 9 and is caught by its size; the third has 35 and, like the missing file, ends as
    // a failed transfer.
    const Case cases[] = {
        {"same size, other bytes", std::string("the level's fake data"), "does not match the hash"},
        {"shorter", std::string("the level"), "where the catalog says"},
        {"longer", original + " and then some", "failed"},
        {"missing", std::nullopt, "failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(cache);
        remote.WriteFile("Levels/40/data.json", original);
        // Lists the original before the answer is changed, so that the catalog and the server
        // disagree.
        remote.WriteCatalog();
        server.Serve("Levels/40/data.json");
        if (c.served)
            server.Replace("Levels/40/data.json", ContentFixture::Bytes(*c.served));
        else
            std::filesystem::remove(remote.Folder() / "Levels/40/data.json");
        OpenUpdatedStore();

        auto download = store->DownloadDependencies("Levels/40/data.json");
        Finish(download);
        EXPECT_EQ(download.Status(), ContentStatus::Failed);
        EXPECT_TRUE(Contains(download.Error(), c.error)) << download.Error();
        EXPECT_TRUE(Contains(download.Error(), "Levels/40/data.json")) << download.Error();
        EXPECT_EQ(CachedFileCount(cache), 0);
        // Still the full size: the refused bytes do not count towards a later download.
        EXPECT_EQ(*store->DownloadSize("Levels/40/data.json"), original.size());
    }
}

TEST_F(ContentStoreTest, ADamagedCachedCopyIsDeletedAndDownloadedAgain)
{
    remote.WriteFile("Levels/21/data.json", "twenty-one");
    remote.WriteCatalog();
    OpenUpdatedStore();
    Finish(store->DownloadDependencies("Levels/21/data.json"));
    ASSERT_EQ(CachedFileCount(cache), 1);

    // The test does not know the cached file's name, so it rewrites whatever it finds. Both texts
    // have 10 bytes, so the size still fits and the hash has to give the damage away.
    for (std::filesystem::directory_iterator files(cache / "files"), end; files != end; ++files)
        ContentFixture(cache / "files").WriteFile(files->path().filename().string(), "twenty-TWO");
    auto damaged = Load<std::string>("Levels/21/data.json");
    // The load that finds the damage fails and deletes the copy without fetching a new one itself.
    // The next load finds nothing cached and downloads, which makes two requests in all.
    EXPECT_EQ(damaged.Status(), ContentStatus::Failed);
    EXPECT_TRUE(Contains(damaged.Error(), "damaged")) << damaged.Error();
    EXPECT_EQ(CachedFileCount(cache), 0);
    EXPECT_GT(*store->DownloadSize("Levels/21/data.json"), 0u);

    auto again = Load<std::string>("Levels/21/data.json");
    ASSERT_NE(again.Result(), nullptr) << again.Error();
    EXPECT_EQ(*again.Result(), "twenty-one");
    EXPECT_EQ(server.Requests("Levels/21/data.json"), 2);
}

TEST_F(ContentStoreTest, TwoDownloadsOfOneAddressShareOneTransfer)
{
    remote.WriteFile("Levels/22/data.json", "twenty-two");
    remote.WriteCatalog();
    OpenUpdatedStore();
    // No frame is stepped between the two calls, so the second comes while the first is still
    // under way.
    auto first = store->DownloadDependencies("Levels/22/data.json");
    auto second = store->DownloadDependencies("Levels/22/data.json");
    Finish(first);
    Finish(second);
    EXPECT_EQ(first.Status(), ContentStatus::Succeeded);
    EXPECT_EQ(second.Status(), ContentStatus::Succeeded);
    EXPECT_EQ(server.Requests("Levels/22/data.json"), 1);
}

TEST_F(ContentStoreTest, ARemoteEntryReplacesTheBuiltInOneOnlyWhenItsContentDiffers)
{
    // "old one" and "new one" are both 7 bytes long, so size cannot tell them apart and the hash
    // must. Level 2 has the same bytes on both sides and is served from the built-in file, with no
    // request.
    builtIn.WriteFile("Levels/1/data.json", "old one");
    builtIn.WriteFile("Levels/2/data.json", "same two");
    builtIn.WriteCatalog();
    remote.WriteFile("Levels/1/data.json", "new one");
    remote.WriteFile("Levels/2/data.json", "same two");
    remote.WriteCatalog();
    OpenUpdatedStore();

    EXPECT_EQ(*store->DownloadSize("Levels/1/data.json"), 7u);
    EXPECT_EQ(*store->DownloadSize("Levels/2/data.json"), 0u);
    EXPECT_EQ(*Load<std::string>("Levels/1/data.json").Result(), "new one");
    EXPECT_EQ(*Load<std::string>("Levels/2/data.json").Result(), "same two");
    EXPECT_EQ(server.Requests("Levels/2/data.json"), 0);
}

TEST_F(ContentStoreTest, ACatalogUpdateDeletesCachedFilesItNoLongerLists)
{
    remote.WriteFile("Levels/23/data.json", "first");
    remote.WriteCatalog();
    OpenUpdatedStore();
    Finish(store->DownloadDependencies("Levels/23/data.json"));
    ASSERT_EQ(CachedFileCount(cache), 1);

    // Same path, other content: the address is still listed, but the cached bytes of "first" no
    // longer belong to an entry. The size to fetch becomes 6, for "second".
    remote.WriteFile("Levels/23/data.json", "second");
    remote.WriteCatalog();
    auto updated = Run(store->UpdateCatalog());
    ASSERT_TRUE(updated && updated->Ok());
    EXPECT_EQ(CachedFileCount(cache), 0);
    EXPECT_EQ(*store->DownloadSize("Levels/23/data.json"), 6u);
}

TEST_F(ContentStoreTest, AReleasedOrOrphanedDownloadEndsAsFailedAndKeepsNothing)
{
    remote.WriteFile("Levels/24/data.json", "twenty-four");
    remote.WriteCatalog();
    OpenUpdatedStore();
    // Held only after the catalog has arrived; set earlier, it would hold up the update until the
    // deadline.
    server.HoldAnswers();

    auto download = store->DownloadDependencies("Levels/24/data.json");
    // A second handle to the same operation. Release makes the handle it is given invalid, while
    // this one stays usable and sees the operation end as failed.
    ContentHandle watcher = download;
    // Waits until the request has reached the server, so the release falls in the middle of a
    // transfer.
    ASSERT_TRUE(StepUntil([&] { return server.Server().HeldCount() == 1; }));
    store->Release(download);
    EXPECT_FALSE(download.Valid());
    EXPECT_TRUE(watcher.IsDone());
    EXPECT_EQ(watcher.Status(), ContentStatus::Failed);

    auto orphan = store->DownloadDependencies("Levels/24/data.json");
    ASSERT_FALSE(orphan.IsDone()) << "a released download is not shared";
    // Destroying the store ends what is still running, and the handle can still be asked about it
    // afterwards.
    store.reset();
    EXPECT_TRUE(orphan.IsDone());
    EXPECT_EQ(orphan.Status(), ContentStatus::Failed);
    server.Server().Release();
    EXPECT_EQ(CachedFileCount(cache), 0);
}
