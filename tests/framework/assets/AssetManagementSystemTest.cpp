/*
 * Runs the asset management system over a real content store, with one folder as the content built
 * into the app and another served over HTTP as the remote content. Open builds the store and the
 * system over the folders as they stand, so a test writes its files and catalogs before calling
 * it. Loads and downloads are coroutines: Run starts one and StepUntil advances frames and network
 * until it ends. Results are read from the returned entry, the in-memory map, the server's request
 * count and the analytics reports that a sink behind the process-wide facade keeps.
 */
#include "framework/assets/AssetManagementSystem.h"

#include "engine/io/TempFolder.h"
#include "framework/analytics/AnalyticsSink.h"
#include "framework/analytics/Facade.h"
#include "framework/analytics/QuillmereAnalyticsSubsystem.h"
#include "framework/assets/AssetErrors.h"
#include "framework/assets/AssetInjector.h"
#include "framework/systems/BuiltInResources.h"
#include "framework/variables/Dispatcher.h"
#include "support/ContentFixture.h"
#include "support/ContentServer.h"
#include "support/FrameStepper.h"
#include "support/TaskOutcome.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace vistrel;
using namespace std::chrono_literals;
using vistrel::testing::Capture;
using vistrel::testing::ContentFixture;
using vistrel::testing::ContentServer;
using vistrel::testing::FrameStepper;
using vistrel::testing::Nothing;
using vistrel::testing::Outcome;

namespace {

// Wall-clock time, not the stepped frame clock; a wait uses it up only when its condition never
// comes true.
constexpr auto IoDeadline = 10s;

struct Reported {
    std::string name;
    std::vector<Parameter> parameters;
};

// Keeps events and exceptions in one list and ignores user properties.
class KeepingSink final : public AnalyticsSink {
public:
    explicit KeepingSink(std::vector<Reported>& reports)
        : _reports(reports)
    {
    }
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override
    {
        _reports.push_back({name, parameters});
    }
    void SetUserProperty(const std::string&, const std::string&) override { }
    void LogException(const std::exception& exception, const std::string& path) override
    {
        // The order matters to the tests: the text is at index 0 and the path at index 1.
        _reports.push_back({"exception", {{"what", exception.what()}, {"path", path}}});
    }

private:
    std::vector<Reported>& _reports;
};

// The way level loading reads one address: the injector lives only for the statement.
Task<std::shared_ptr<AssetInMemory>> LoadText(AssetManagementSystem& ams, std::string address)
{
    // The injector is a temporary that lives to the end of the full expression, so it outlasts the
    // suspended LoadAsset and is gone before the caller gets the entry. The address is taken by
    // value and lives in the coroutine's frame, while the system is a reference and must outlive
    // the task.
    co_return co_await (co_await AssetInjector::Create(ams, std::move(address)))
        .LoadAsset<std::string>(&ams, false);
}

class AssetManagementSystemTest : public ::testing::Test {
protected:
    AssetManagementSystemTest()
        : builtIn(temp.Path() / "app")
        , remote(temp.Path() / "cdn")
        , server(remote.Folder())
        , resources(temp.Path() / "config")
        , context{stepper.clock, stepper.scheduler, resources, {}}
        , dispatcher(stepper.scheduler)
        , level(dispatcher, "CurrentLevel", 7)
    {
        Facade::ResetInstance();
        Facade::Instance().AddSystem(
            std::make_unique<QuillmereAnalyticsSubsystem>(std::make_unique<KeepingSink>(reports)));
        // Each stepped frame also polls the HTTP client, so network answers are handled between
        // frames on the test's own thread.
        stepper.afterUpdate = [this] { http.Poll(); };
        server.Start();
    }
    ~AssetManagementSystemTest() override
    {
        // The system refers to the store and has to go before it; both go before the facade that
        // takes their reports.
        ams.reset();
        store.reset();
        Facade::ResetInstance();
    }

    // The system over the two content folders as they are now, with the remote catalog
    // fetched.
    AssetManagementSystem& Open(QuillmereGameConfig_AssetManagement settings = {})
    {
        // The same order applies when a test opens a second time: the old system first, then its
        // store.
        ams.reset();
        store.reset();
        ContentStoreSettings content;
        content.builtInFolder = builtIn.Folder();
        content.remoteCatalogUrl = server.Url("catalog.json");
        // The cache folder is not emptied between calls, so a second Open finds what the first one
        // stored there.
        content.cacheFolder = temp.Path() / "cache";
        store = std::make_unique<ContentStore>(http, stepper.scheduler, content);
        ams = std::make_unique<AssetManagementSystem>(context, *store);
        ams->SetConfig(std::move(settings));
        // The level's value, 7, turns up as level_id in the download reports.
        ams->_currentLevel = &level;
        ams->Initialize();
        // Initialize returns before the remote catalog has arrived, so frames are stepped until
        // the system says it is ready. On a timeout the test is marked as failed but goes on.
        EXPECT_TRUE(StepUntil([&] { return ams->Initialized(); }));
        return *ams;
    }
    // Settings that differ from the defaults only in the cache time used by loads that name none
    // themselves.
    static QuillmereGameConfig_AssetManagement CacheTime(float seconds)
    {
        QuillmereGameConfig_AssetManagement settings;
        settings._defaultCacheTime = seconds;
        return settings;
    }

    // Tests the condition before the deadline, so a condition that already holds returns true
    // without stepping. On a timeout it returns false and leaves the failure to the caller.
    bool StepUntil(const std::function<bool()>& done)
    {
        auto deadline = std::chrono::steady_clock::now() + IoDeadline;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            stepper.Step();
            // Waits up to 5 ms for the network, so the loop neither spins nor sleeps through an
            // answer.
            http.WaitForActivity(5ms);
        }
        return true;
    }
    template <typename T> Outcome<T> Run(Task<T> task)
    {
        // Capture writes into this local through a reference. The handle is declared after it and
        // is therefore destroyed first, also when the wait timed out.
        Outcome<T> outcome;
        ScheduleHandle running = stepper.scheduler.Start(Capture(std::move(task), outcome));
        EXPECT_TRUE(StepUntil([&] { return outcome.ended; })) << "the task did not end";
        return outcome;
    }
    // Tasks without a result report Nothing as their value, so has_value() still tells success
    // from an error.
    Outcome<Nothing> Run(Task<void> task)
    {
        Outcome<Nothing> outcome;
        ScheduleHandle running = stepper.scheduler.Start(Capture(std::move(task), outcome));
        EXPECT_TRUE(StepUntil([&] { return outcome.ended; })) << "the task did not end";
        return outcome;
    }
    // A cacheTime of -1 means none was given, and the configured default applies. Only a task that
    // ends with an error gives null here; content that cannot be loaded comes back as an entry
    // without an asset.
    template <typename T>
    std::shared_ptr<AssetInMemory> Load(
        const std::string& address, const void* from, bool forced = false, float cacheTime = -1)
    {
        auto outcome = Run(ams->LoadAssetAsync<T>(address, from, forced, cacheTime));
        EXPECT_TRUE(outcome.value.has_value()) << outcome.ErrorText();
        return outcome.value ? *outcome.value : nullptr;
    }

    // The pointers lead into the reports vector, so they hold only until the next report is added.
    // Fetch them anew after further loads.
    std::vector<const Reported*> ReportsNamed(const std::string& name) const
    {
        std::vector<const Reported*> found;
        for (const auto& report : reports)
            if (report.name == name)
                found.push_back(&report);
        return found;
    }

    // Declaration order matters: later members refer to earlier ones and are destroyed before
    // them, so the folder goes last.
    TempFolder temp;
    ContentFixture builtIn;
    ContentFixture remote;
    ContentServer server;
    FrameStepper stepper;
    HttpClient http;
    BuiltInResources resources;
    SystemContext context;
    Dispatcher dispatcher;
    IntVariable level;
    std::vector<Reported> reports;
    std::unique_ptr<ContentStore> store;
    std::unique_ptr<AssetManagementSystem> ams;
    // Only the addresses of these two count, as identities of holders; their values are never
    // read.
    const int holderA = 0;
    const int holderB = 0;
};

} // namespace

// ============================================================================
// Entries in memory
// ============================================================================

TEST_F(AssetManagementSystemTest, LoadingTheSameAddressTwiceGivesTheSameEntryHeldByBoth)
{
    builtIn.WriteLevel(1, 1);
    builtIn.WriteCatalog();
    Open();

    auto first = Load<std::string>("Levels/1/data.json", &holderA);
    auto second = Load<std::string>("Levels/1/data.json", &holderB);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Holders are a set of pointers, so the same holder loading again would not be counted twice.
    EXPECT_EQ(first->references, (std::set<const void*>{&holderA, &holderB}));
    ASSERT_NE(first->As<std::string>(), nullptr);
    EXPECT_EQ(*first->As<std::string>(), ContentFixture::LevelData(1, 1));
    // Asking for a type other than the loaded one gives null instead of misreading the asset.
    EXPECT_EQ(first->As<RgbaImage>(), nullptr);
    EXPECT_EQ(ams->InMemory().at("Levels/1/data.json"), first);
    EXPECT_EQ(first->path, "Levels/1/data.json");
    EXPECT_EQ(ReportsNamed("remote_content_load").size(), 1u)
        << "the second load was served from memory";
}

TEST_F(AssetManagementSystemTest, AForcedLoadReleasesTheEntryAtOnceAndLoadsAgain)
{
    builtIn.WriteLevel(2, 1);
    builtIn.WriteCatalog();
    Open();
    auto first = Load<RgbaImage>("Levels/2/atlas.spriteatlas[base]", ams.get());
    ASSERT_TRUE(first && first->HasAsset());
    int released = 0;
    Subscription watch = first->objectChanged.Subscribe([&] { ++released; });

    // Forced, so the entry goes although the system itself still holds it. Whoever kept the old
    // pointer has a valid entry without an asset and is told through objectChanged.
    auto second = Load<RgbaImage>("Levels/2/atlas.spriteatlas[base]", ams.get(), true);
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(first->HasAsset());
    ASSERT_NE(second, first);
    ASSERT_NE(second->As<RgbaImage>(), nullptr);
    EXPECT_EQ(second->As<RgbaImage>()->width, 8);
    EXPECT_EQ(ams->InMemory().at("Levels/2/atlas.spriteatlas[base]"), second);
}

TEST_F(AssetManagementSystemTest, AnUnheldEntryIsReleasedOnlyOnceItsCacheTimePassed)
{
    builtIn.WriteLevel(3, 1);
    builtIn.WriteCatalog();
    Open(CacheTime(2));
    const std::string address = "Levels/3/data.json";
    auto entry = Load<std::string>(address, &holderA);
    ASSERT_TRUE(entry && entry->HasAsset());
    EXPECT_EQ(entry->cacheTime, 2.0f);
    int released = 0;
    Subscription watch = entry->objectChanged.Subscribe([&] { ++released; });

    // The last holder leaves and the 2 seconds start to run: after 1.0 about 1.0 is left, and
    // after another 1.1 the time is over.
    ams->UnloadAsset(address, &holderA);
    stepper.Run(1.0);
    EXPECT_TRUE(ams->InMemory().contains(address));
    // The time runs down in whole frames, hence the tolerance.
    EXPECT_NEAR(entry->cacheTimeLeft, 1.0, 0.05);
    EXPECT_EQ(released, 0);

    stepper.Run(1.1);
    EXPECT_FALSE(ams->InMemory().contains(address));
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(entry->HasAsset());
}

TEST_F(AssetManagementSystemTest, AnEntryTakenAgainWithinItsCacheTimeStays)
{
    builtIn.WriteLevel(4, 1);
    builtIn.WriteCatalog();
    Open(CacheTime(2));
    const std::string address = "Levels/4/data.json";
    auto entry = Load<std::string>(address, &holderA);

    ams->UnloadAsset(address, &holderA);
    stepper.Run(1.0);
    // The new holder arrives with about one second left. The 3 seconds that follow exceed even the
    // full cache time, so the entry survives only because it is held.
    auto again = Load<std::string>(address, &holderB);
    EXPECT_EQ(again, entry);
    stepper.Run(3.0);
    EXPECT_TRUE(ams->InMemory().contains(address));
    EXPECT_TRUE(entry->HasAsset());

    // One holder of two letting go keeps it too; the last one's instant release does not wait.
    auto third = Load<std::string>(address, &holderA);
    // Both hold the entry at this point, so this call leaves holderA and no countdown may start.
    ams->UnloadAsset(address, &holderB);
    stepper.Run(3.0);
    EXPECT_TRUE(ams->InMemory().contains(address));
    // The last argument asks for instant release: the entry is gone without a single frame being
    // stepped.
    ams->UnloadAsset(address, &holderA, true);
    EXPECT_FALSE(ams->InMemory().contains(address));
    EXPECT_FALSE(entry->HasAsset());
}

TEST_F(AssetManagementSystemTest, ACacheTimeGivenToTheLoadOverridesTheDefault)
{
    builtIn.WriteLevel(5, 1);
    builtIn.WriteCatalog();
    Open(CacheTime(60));
    auto entry = Load<std::string>("Levels/5/data.json", &holderA, false, 0.5f);
    EXPECT_EQ(entry->cacheTime, 0.5f);
    ams->UnloadAsset("Levels/5/data.json", &holderA);
    // 0.6 seconds is past the 0.5 given to the load and far from the default of 60.
    stepper.Run(0.6);
    EXPECT_FALSE(ams->InMemory().contains("Levels/5/data.json"));
}

TEST_F(AssetManagementSystemTest, AFailedLoadGivesAnEntryWithoutAssetAndTheNextRequestLoadsAgain)
{
    // The address with [base] is backed by base.png in the level's folder. The catalog is written
    // afterwards and so describes this very file; what fails is reading it as a picture.
    builtIn.WriteFile("Levels/6/base.png", "not a picture");
    builtIn.WriteCatalog();
    Open();
    const std::string address = "Levels/6/atlas.spriteatlas[base]";
    auto failed = Load<RgbaImage>(address, ams.get());
    ASSERT_NE(failed, nullptr);
    EXPECT_FALSE(failed->HasAsset());
    auto loads = ReportsNamed("remote_content_load");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0]->parameters[0], Parameter("success", "False"));

    // Neither the forced flag nor an unload is needed: an entry without an asset is not handed out
    // again, even to the same holder.
    auto retried = Load<RgbaImage>(address, ams.get());
    EXPECT_NE(retried, failed);
    EXPECT_EQ(ReportsNamed("remote_content_load").size(), 2u);
}

TEST_F(AssetManagementSystemTest, ASecondRequestWhileTheFirstLoadsLoadsOnItsOwn)
{
    builtIn.WriteLevel(7, 1);
    builtIn.WriteCatalog();
    Open();
    const std::string address = "Levels/7/data.json";
    // Run would wait for the first load to end, so both tasks are started by hand. Their outcomes
    // are declared before the handles and outlive them.
    Outcome<std::shared_ptr<AssetInMemory>> first, second;
    ScheduleHandle a = stepper.scheduler.Start(
        Capture(ams->LoadAssetAsync<std::string>(address, &holderA), first));
    // No frame has been stepped since Start, so the load has put its entry in the map before its
    // first wait. The entry is visible there while still empty.
    auto pending = ams->InMemory().at(address);
    EXPECT_FALSE(pending->HasAsset());
    ScheduleHandle b = stepper.scheduler.Start(
        Capture(ams->LoadAssetAsync<std::string>(address, &holderB), second));
    ASSERT_TRUE(StepUntil([&] { return first.ended && second.ended; }));

    ASSERT_TRUE(first.value && second.value);
    EXPECT_NE(*first.value, *second.value);
    EXPECT_TRUE((*first.value)->HasAsset());
    EXPECT_TRUE((*second.value)->HasAsset());
    // The later request replaced the first one's entry in the map. The first caller still gets a
    // complete entry, but it is no longer in the map, and holderA is not among the holders of the
    // one that is.
    EXPECT_EQ(ams->InMemory().at(address), *second.value);
    EXPECT_EQ((*second.value)->references, (std::set<const void*>{&holderB}));
}

// ============================================================================
// Downloads
// ============================================================================

TEST_F(AssetManagementSystemTest, AnAddressInTheResourcesIsNeverDownloaded)
{
    builtIn.WriteFile("Levels/8/data.json", "built in");
    builtIn.WriteCatalog();
    remote.WriteFile("Levels/8/data.json", "a newer remote one");
    remote.WriteCatalog();
    QuillmereGameConfig_AssetManagement settings;
    // Listing the address here marks it as part of the resources, whatever the catalogs say about
    // it.
    settings.assetsInResources = {"Levels/8/data.json"};
    Open(settings);
    // Makes sure the store itself would want to download the newer version, so that the missing
    // request below is due to the setting.
    ASSERT_GT(*store->DownloadSize("Levels/8/data.json"), 0u);

    int told = 0;
    AssetDownloadOptions options;
    options.onDownloadNeeded = [&](bool) { ++told; };
    auto download = Run(ams->DownloadDependencies("Levels/8/data.json", options));
    EXPECT_TRUE(download.value.has_value()) << download.ErrorText();
    // The callback is skipped altogether, unlike for content already on the device, where it is
    // called once with true.
    EXPECT_EQ(told, 0);

    auto entry = Load<std::string>("Levels/8/data.json", ams.get());
    ASSERT_NE(entry->As<std::string>(), nullptr);
    EXPECT_EQ(*entry->As<std::string>(), "built in");
    // The entry did not come through the content store, so it has no handle and no load is
    // reported.
    EXPECT_FALSE(entry->handle.Valid());
    EXPECT_EQ(server.Requests("Levels/8/data.json"), 0);
    EXPECT_TRUE(ReportsNamed("remote_content_download").empty());
    EXPECT_TRUE(ReportsNamed("remote_content_load").empty());
}

TEST_F(AssetManagementSystemTest, ContentOnTheDeviceIsDoneAtOnceWithoutADownload)
{
    builtIn.WriteLevel(9, 1);
    builtIn.WriteCatalog();
    Open();
    std::vector<bool> told;
    int progressReports = 0;
    AssetDownloadOptions options;
    options.onDownloadNeeded = [&](bool ready) { told.push_back(ready); };
    options.onProgressChanged = [&](float) { ++progressReports; };

    auto download = Run(ams->DownloadDependencies("Levels/9/data.json", options));
    EXPECT_TRUE(download.value.has_value()) << download.ErrorText();
    // Called exactly once, with true for content that is ready, although nothing had to be
    // fetched.
    EXPECT_EQ(told, std::vector<bool>{true});
    EXPECT_EQ(progressReports, 0);
    EXPECT_EQ(server.Requests(), 1) << "only the catalog";
    EXPECT_TRUE(ReportsNamed("remote_content_download").empty());
}

TEST_F(AssetManagementSystemTest, ARemoteDownloadReportsItsProgressAndOutcome)
{
    remote.WriteLevel(30, 1);
    remote.WriteFile("Levels/30/notes.txt", std::string(300'000, 'n'));
    remote.WriteCatalog();
    Open();
    std::vector<float> progress;
    std::vector<bool> told;
    AssetDownloadOptions options;
    options.onProgressChanged = [&](float done) { progress.push_back(done); };
    options.onDownloadNeeded = [&](bool ready) { told.push_back(ready); };

    auto download = Run(ams->DownloadDependencies("Levels/30/notes.txt", options));
    EXPECT_TRUE(download.value.has_value()) << download.ErrorText();
    EXPECT_EQ(told, std::vector<bool>{true});
    // How many progress calls come depends on how the answer arrives, so only their range and
    // order are checked.
    for (float done : progress) {
        EXPECT_GE(done, 0.0f);
        EXPECT_LE(done, 1.0f);
    }
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Nothing is left to fetch, so the file is now kept on the device.
    EXPECT_EQ(*store->DownloadSize("Levels/30/notes.txt"), 0u);
    auto downloads = ReportsNamed("remote_content_download");
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0]->parameters,
        (std::vector<Parameter>{
            {"success", "True"}, {"address", "Levels/30/notes.txt"}, {"level_id", 7}}));

    // The game's way: an injector per address, loading on behalf of the system.
    auto injector = Run(AssetInjector::Create(*ams, "Levels/30/atlas.spriteatlas[mix_1]"));
    ASSERT_TRUE(injector.value.has_value()) << injector.ErrorText();
    auto patch = Run(injector.value->LoadAsset<RgbaImage>(ams.get(), false));
    ASSERT_TRUE(patch.value.has_value()) << patch.ErrorText();
    ASSERT_NE((*patch.value)->As<RgbaImage>(), nullptr);
    EXPECT_EQ((*patch.value)->As<RgbaImage>()->width, 2);
    // The injector keeps the same entry that its load returned.
    EXPECT_EQ(injector.value->assetInMemory, *patch.value);
    auto loads = ReportsNamed("remote_content_load");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0]->parameters[1], Parameter("address", "Levels/30/atlas.spriteatlas[mix_1]"));
}

TEST_F(AssetManagementSystemTest, ADownloadThatFailsItsCheckFailsTheTaskAndKeepsNothing)
{
    remote.WriteFile("Levels/31/data.json", "the real thing");
    remote.WriteCatalog();
    // Replaced after the catalog was written, so the catalog still holds the hash of the first
    // text. Both texts are 14 bytes long, so a comparison of sizes would not tell them apart.
    server.Replace("Levels/31/data.json", ContentFixture::Bytes("a fake version"));
    Open();
    std::vector<bool> told;
    AssetDownloadOptions options;
    options.onDownloadNeeded = [&](bool ready) { told.push_back(ready); };

    auto download = Run(ams->DownloadDependencies("Levels/31/data.json", options));
    ASSERT_TRUE(download.error);
    EXPECT_THROW(std::rethrow_exception(download.error), AssetContentError);
    EXPECT_NE(download.ErrorText().find("does not match the hash"), std::string::npos)
        << download.ErrorText();
    // On a failure the callback still comes once, with false.
    EXPECT_EQ(told, std::vector<bool>{false});
    auto downloads = ReportsNamed("remote_content_download");
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0]->parameters[0], Parameter("success", "False"));
    // The rejected bytes were not stored: the address still counts as something to download.
    EXPECT_GT(*store->DownloadSize("Levels/31/data.json"), 0u);
}

TEST_F(AssetManagementSystemTest, AMissingAddressFailsTheDownloadAndIsReportedAsAnException)
{
    // Nothing was written to either folder, so no catalog lists the address used below.
    Open();
    std::vector<bool> told;
    AssetDownloadOptions options;
    options.onDownloadNeeded = [&](bool ready) { told.push_back(ready); };

    auto download = Run(ams->DownloadDependencies("Levels/404/data.json", options));
    ASSERT_TRUE(download.error);
    EXPECT_THROW(std::rethrow_exception(download.error), AssetContentError);
    EXPECT_EQ(told, std::vector<bool>{false});
    auto exceptions = ReportsNamed("exception");
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_EQ(exceptions[0]->parameters[1], Parameter("path", "Levels/404/data.json"));

    // The error already comes from Create, before any LoadAsset, so a caller needs to handle it
    // there.
    auto injector = Run(AssetInjector::Create(*ams, "Levels/404/data.json"));
    EXPECT_TRUE(injector.error) << "the injector's caller receives the error";
}

TEST_F(AssetManagementSystemTest, ACancelledDownloadFailsWithACancelledError)
{
    remote.WriteFile("Levels/32/data.json", "thirty-two");
    remote.WriteCatalog();
    Open();
    // Only after Open, which needs its catalog answered; held earlier, the system would not get
    // ready.
    server.HoldAnswers();
    CancellationSource cancel;
    std::vector<bool> told;
    AssetDownloadOptions options;
    options.cancellationToken = cancel.Token();
    options.onDownloadNeeded = [&](bool ready) { told.push_back(ready); };

    Outcome<Nothing> download;
    ScheduleHandle running = stepper.scheduler.Start(
        Capture(ams->DownloadDependencies("Levels/32/data.json", options), download));
    // Waits until the request has reached the server, so the cancel hits a download that is under
    // way.
    ASSERT_TRUE(StepUntil([&] { return server.Server().HeldCount() == 1; }));
    cancel.Cancel();
    // The server still holds its answer here, so the task has to end by the cancel alone; the
    // answer is let go afterwards.
    ASSERT_TRUE(StepUntil([&] { return download.ended; }));
    server.Server().Release();
    ASSERT_TRUE(download.error);
    // A type of its own, so callers can tell a cancel from content that is missing or damaged.
    EXPECT_THROW(std::rethrow_exception(download.error), AssetOperationCancelled);
    EXPECT_EQ(told, std::vector<bool>{false});
}

TEST_F(AssetManagementSystemTest, TheInjectorPutsThePrefixInFrontOfItsAddress)
{
    builtIn.WriteLevel(11, 1);
    builtIn.WriteCatalog();
    QuillmereGameConfig_AssetManagement settings;
    settings._pathPrefix = "Levels/";
    Open(settings);

    auto injector = Run(AssetInjector::Create(*ams, "11/data.json"));
    ASSERT_TRUE(injector.value.has_value()) << injector.ErrorText();
    // The prefix is joined by plain concatenation, "Levels/" + "11/data.json", so the slash has to
    // be part of the setting.
    EXPECT_EQ(injector.value->address, "Levels/11/data.json");
    auto text = Run(injector.value->LoadAsset<std::string>(ams.get()));
    ASSERT_TRUE(text.value && (*text.value)->As<std::string>());
    EXPECT_EQ(*(*text.value)->As<std::string>(), ContentFixture::LevelData(11, 1));
    // The holder must be the one that loaded, here the system; with instant release the map is
    // empty at once.
    injector.value->UnloadAsset(ams.get(), true);
    EXPECT_TRUE(ams->InMemory().empty());

    // The injector is already gone when the text is read: the entry does not depend on it.
    auto again = Run(LoadText(*ams, "11/data.json"));
    ASSERT_TRUE(again.value && (*again.value)->As<std::string>()) << again.ErrorText();
    // The path is the full address with the prefix, not the short one that was asked for.
    EXPECT_EQ((*again.value)->path, "Levels/11/data.json");
}

// ============================================================================
// Start-up
// ============================================================================

TEST_F(AssetManagementSystemTest, TheSystemIsReadyOnceTheRemoteCatalogArrivedOrCouldNot)
{
    remote.WriteFile("Levels/33/data.json", "thirty-three");
    remote.WriteCatalog();
    Open();
    EXPECT_TRUE(ams->Initialized());
    EXPECT_TRUE(store->DownloadSize("Levels/33/data.json").Ok());

    // The second Open has a new store but the same cache folder. Its catalog request fails, so the
    // address can only be known from the catalog the first Open kept.
    server.GoDown();
    Open();
    EXPECT_TRUE(ams->Initialized());
    EXPECT_TRUE(store->DownloadSize("Levels/33/data.json").Ok()) << "the kept catalog";
}

TEST(AssetManagementSettingsTest, TheShippedSettingsRead)
{
    BuiltInResources shipped(std::filesystem::path(VISTREL_SOURCE_DIR) / "assets/config");
    auto settings
        = shipped.LoadRecord<QuillmereGameConfig_AssetManagement>("GameConfig_AssetManagement");
    ASSERT_TRUE(settings.Ok()) << settings.ErrorMessage();
    // Two separate checks: Ok covers reading the record, and the optional inside tells whether
    // there was one.
    ASSERT_TRUE(settings->has_value());
    EXPECT_GT((*settings)->_defaultCacheTime, 0.0f);
    EXPECT_EQ((*settings)->_pathPrefix, "") << "the catalog's addresses are the game's own";
}

// The build's own content: the catalog written over the generated levels must describe
// them exactly, or the first level of a new install would not load.
TEST_F(AssetManagementSystemTest, TheShippedFirstLevelLoadsByItsAddresses)
{
    std::filesystem::path shipped = std::filesystem::path(VISTREL_BINARY_DIR) / "assets/content";
    if (!std::filesystem::exists(shipped / "catalog.json"))
        GTEST_SKIP() << "the level content has not been built";
    // Set up by hand instead of through Open, because no remote catalog address may be set here.
    ContentStoreSettings content;
    content.builtInFolder = shipped;
    content.cacheFolder = temp.Path() / "cache";
    store = std::make_unique<ContentStore>(http, stepper.scheduler, content);
    ams = std::make_unique<AssetManagementSystem>(context, *store);
    ams->Initialize();
    // With no remote catalog to wait for, the system is ready when Initialize returns, without a
    // frame being stepped.
    ASSERT_TRUE(ams->Initialized());
    // For the first twenty levels only the catalog entry is checked; level 1 is then loaded in
    // full.
    for (int level = 1; level <= 20; ++level)
        EXPECT_TRUE(store->DownloadSize("Levels/" + std::to_string(level) + "/data.json").Ok())
            << level;

    auto data = Run(LoadText(*ams, "Levels/1/data.json"));
    ASSERT_TRUE(data.value && (*data.value)->As<std::string>()) << data.ErrorText();
    auto record = nlohmann::json::parse(*(*data.value)->As<std::string>());
    int differences = record.at("DiffCount").get<int>();
    ASSERT_GE(differences, 1);
    // The level's data decides which pictures must exist: a DiffCount of 5 asks for base and mix_1
    // to mix_5.
    std::vector<std::string> pictures = {"base"};
    for (int i = 1; i <= differences; ++i)
        pictures.push_back("mix_" + std::to_string(i));
    for (const std::string& picture : pictures) {
        auto injector
            = Run(AssetInjector::Create(*ams, "Levels/1/atlas.spriteatlas[" + picture + "]"));
        ASSERT_TRUE(injector.value) << injector.ErrorText();
        auto image = Run(injector.value->LoadAsset<RgbaImage>(ams.get()));
        ASSERT_TRUE(image.value && (*image.value)->As<RgbaImage>()) << picture;
        EXPECT_FALSE((*image.value)->As<RgbaImage>()->Empty()) << picture;
    }
    // Not even a catalog was requested, so the first level works without a network.
    EXPECT_EQ(server.Requests(), 0);
}
