#pragma once
// What the level loading tests share: a level manager wired as the game wires it (the
// build's shipped levels through the asset management system, a level store served over
// HTTP on 127.0.0.1), stepped frame by frame with the HTTP client polled each frame;
// the analytics events and loading progress it reports; and store folders made to order.

#include "engine/codec/Png.h"
#include "engine/core/WorkerPool.h"
#include "engine/io/ContentStore.h"
#include "engine/io/HttpClient.h"
#include "engine/io/TempFolder.h"
#include "framework/analytics/AnalyticsSink.h"
#include "framework/analytics/Facade.h"
#include "framework/analytics/QuillmereAnalyticsSubsystem.h"
#include "framework/assets/AssetManagementSystem.h"
#include "framework/systems/BuiltInResources.h"
#include "framework/variables/Dispatcher.h"
#include "framework/variables/IntArrayVariable.h"
#include "framework/variables/IntVariable.h"
#include "game/levels/LevelDataFile.h"
#include "game/levels/LevelDataVariable.h"
#include "game/levels/LevelDownloads.h"
#include "game/levels/LevelManager.h"

#include "support/ContentFixture.h"
#include "support/ContentServer.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/TaskOutcome.h"

namespace vistrel::testing {

// The build's generated level store (levels/<N>/ and levels/index.json) and shipped levels.
inline std::filesystem::path BuiltLevelStore()
{
    return std::filesystem::path(VISTREL_BINARY_DIR) / "assets" / "levelstore";
}
inline std::filesystem::path BuiltContent()
{
    return std::filesystem::path(VISTREL_BINARY_DIR) / "assets" / "content";
}

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The identifier a store folder's data file gives its level.
inline std::string StoreLevelId(const std::filesystem::path& storeRoot, int folder)
{
    auto parsed = ParseLevelDataFile(
        ReadText(storeRoot / "levels" / std::to_string(folder) / "data.json"), "test");
    EXPECT_TRUE(parsed.Ok()) << parsed.ErrorMessage();
    return parsed ? parsed->ID : std::string();
}

// The identifier of a folder's level in the level store this build generated.
inline std::string StoreId(int folder)
{
    return StoreLevelId(BuiltLevelStore(), folder);
}

// A level store address on 127.0.0.1 where nothing listens any more.
inline std::string ClosedStoreUrl()
{
    LocalHttpServer server;
    server.Start();
    const std::string url = server.Url("/levels/");
    server.Stop();
    return url;
}

struct Reported {
    std::string name;
    std::vector<Parameter> parameters;
};

class RecordingSink final : public AnalyticsSink {
public:
    explicit RecordingSink(std::vector<Reported>& reports)
        : _reports(reports)
    {
    }
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override
    {
        _reports.push_back({name, parameters});
    }
    void SetUserProperty(const std::string&, const std::string&) override { }
    void LogException(const std::exception&, const std::string&) override { }

private:
    std::vector<Reported>& _reports;
};

// A folder laid out as a level store: <root>/levels/<N>/data.json, base.png, mix_<n>.png.
// Small pictures that a level may have (a 240 x 180 base, 12 x 10 patches well apart, up
// to MaxDifferences of them), a level's identifier "F<N>".
class StoreFixture {
public:
    static constexpr int MaxDifferences = 15;

    explicit StoreFixture(std::filesystem::path root)
        : _files(std::move(root))
    {
    }
    const std::filesystem::path& Root() const { return _files.Folder(); }

    static std::string Data(int folder, int differences)
    {
        // A falling line of seven, then a row below it.
        std::string positions;
        for (int i = 0; i < differences; ++i) {
            const int x = i < 7 ? 24 + 28 * i : 24 + 28 * (i - 7);
            const int y = i < 7 ? 30 + 16 * i : 160;
            positions += (i ? "," : "") + std::string("{\"x\":") + std::to_string(x)
                + ",\"y\":" + std::to_string(y) + "}";
        }
        return "{\"ID\":\"F" + std::to_string(folder)
            + "\",\"DiffCount\":" + std::to_string(differences)
            + ",\"DesignSize\":{\"x\":240,\"y\":180},\"DiffPos\":[" + positions + "]}";
    }
    void WriteLevel(int folder, int differences) const
    {
        const std::string at = "levels/" + std::to_string(folder) + "/";
        _files.WriteFile(at + "data.json", Data(folder, differences));
        _files.WriteFile(at + "base.png", ContentFixture::Picture(240, 180, uint8_t(folder)));
        for (int i = 1; i <= differences; ++i)
            _files.WriteFile(at + "mix_" + std::to_string(i) + ".png",
                ContentFixture::Picture(12, 10, static_cast<uint8_t>(100 + i)));
    }
    void WriteLevels(int firstFolder, int lastFolder, int differences) const
    {
        for (int folder = firstFolder; folder <= lastFolder; ++folder)
            WriteLevel(folder, differences);
    }
    void WriteFile(const std::string& relative, std::string_view text) const
    {
        _files.WriteFile(relative, text);
    }
    void WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const
    {
        _files.WriteFile(relative, bytes);
    }

private:
    ContentFixture _files;
};

// A level manager over the shipped levels and a level store served from `storeRoot`.
class LoadingWorld {
public:
    static constexpr auto IoDeadline = std::chrono::seconds(30);

    explicit LoadingWorld(const std::filesystem::path& storeRoot = BuiltLevelStore())
        : LoadingWorld(storeRoot, 0)
    {
    }
    // With `workerThreads` threads reading and decoding pictures, their results handed
    // back through the dispatcher, as the game is wired; 0: all in the frame.
    LoadingWorld(const std::filesystem::path& storeRoot, int workerThreads)
        : server(storeRoot)
        , workers(
              workerThreads > 0 ? std::make_unique<WorkerPool>(workerThreads,
                  [this](std::function<void()> action) { dispatcher.RunOnMain(std::move(action)); })
                                : nullptr)
    {
        Facade::ResetInstance();
        Facade::Instance().AddSystem(
            std::make_unique<QuillmereAnalyticsSubsystem>(std::make_unique<RecordingSink>(events)));
        frames.afterUpdate = [this] { http.Poll(); };
        server.Start();
        store.SetBaseUrl(server.Url("levels/"));
        ams.Initialize();

        manager.scheduler = &frames.scheduler;
        manager.ams = &ams;
        manager.levelStore = &store;
        manager.workers = workers.get();
        // The built store's own size; tests that read index.json set it back.
        manager.remoteLevelCount = 60;
        progressWatch = manager.SubscribeToLevelLoadingProgress(
            [this](float value) { progress.push_back(value); });
    }
    ~LoadingWorld()
    {
        // Before the dispatcher it posts to.
        workers.reset();
        Facade::ResetInstance();
    }
    LoadingWorld(const LoadingWorld&) = delete;
    LoadingWorld& operator=(const LoadingWorld&) = delete;

    bool StepUntil(const std::function<bool()>& done)
    {
        auto deadline = std::chrono::steady_clock::now() + IoDeadline;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            frames.Step(frameSeconds);
            http.WaitForActivity(std::chrono::milliseconds(5));
        }
        return true;
    }
    template <typename T> Outcome<T> Run(Task<T> task)
    {
        Outcome<T> outcome;
        ScheduleHandle running = frames.scheduler.Start(Capture(std::move(task), outcome));
        EXPECT_TRUE(StepUntil([&] { return outcome.ended; })) << "the task did not end";
        return outcome;
    }
    Outcome<Nothing> Run(Task<void> task)
    {
        Outcome<Nothing> outcome;
        ScheduleHandle running = frames.scheduler.Start(Capture(std::move(task), outcome));
        EXPECT_TRUE(StepUntil([&] { return outcome.ended; })) << "the task did not end";
        return outcome;
    }
    // Loads the current level; its answer, or the error text as a failed expectation.
    std::optional<bool> Load()
    {
        Outcome<bool> loaded = Run(manager.ResetLevelData());
        EXPECT_FALSE(loaded.error) << loaded.ErrorText();
        return loaded.value;
    }
    // Until the background fill has stored what it fetched.
    void FinishFill()
    {
        EXPECT_TRUE(StepUntil([&] { return !manager.FillingWindow(); })) << "the fill did not end";
    }

    const LevelDataVariable& Slot(int slot) const { return *levelBatch[size_t(slot)]; }
    std::string SlotId(int slot) const
    {
        const LevelDataVariable& variable = Slot(slot);
        return variable.HasRecord() ? variable.Value()->ID : std::string();
    }
    std::vector<const Reported*> EventsNamed(const std::string& name) const
    {
        std::vector<const Reported*> found;
        for (const auto& report : events)
            if (report.name == name)
                found.push_back(&report);
        return found;
    }
    // Requests for any file of these store folders.
    int RequestsForFolder(int folder) const
    {
        int total = 0;
        const std::string prefix = "levels/" + std::to_string(folder) + "/";
        for (const char* file : {"data.json", "base.png"})
            total += server.Requests(prefix + file);
        for (int patch = 1; patch <= LevelDataFile::MaxDiffCount; ++patch)
            total += server.Requests(prefix + "mix_" + std::to_string(patch) + ".png");
        return total;
    }

    // Clock time each step moves on: long frames let a deadline pass in few of them.
    double frameSeconds = 1.0 / 60.0;
    std::vector<Reported> events;
    std::vector<float> progress;
    // Before the client, so the client's connections are closed when the server stops
    // (it would otherwise wait out their keep-alive time).
    ContentServer server;
    FrameStepper frames;
    HttpClient http;
    // Posts to the dispatcher below, which is built later but only used once running.
    std::unique_ptr<WorkerPool> workers;
    BuiltInResources resources{std::filesystem::path(VISTREL_SOURCE_DIR) / "assets" / "config"};
    SystemContext context{frames.clock, frames.scheduler, resources, {}};
    TempFolder temp;
    ContentStore content{http, frames.scheduler,
        ContentStoreSettings{
            BuiltContent(), "", temp.Path() / "content-cache", {}, {}, workers.get()}};
    AssetManagementSystem ams{context, content};
    LevelDownloads store{http, frames.scheduler, {}};

    Dispatcher dispatcher{frames.scheduler};
    IntVariable currentLevel{dispatcher, "PlayerData_CurrentLevel", 1};
    IntVariable foundMarkers{dispatcher, "PlayerData_FoundMarkers", 0};
    LevelDataVariable currentLevelData{dispatcher, "PlayerData_CurrentLevelData"};
    IntArrayVariable levelOrder{dispatcher, "LevelOrder", {}};
    IntVariable batchOffset{dispatcher, "PlayerData_BatchOffset", 0};
    std::vector<std::unique_ptr<LevelDataVariable>> levelBatch = MakeSlots(dispatcher);
    LevelManager manager{Variables()};
    Subscription progressWatch;

private:
    static std::vector<std::unique_ptr<LevelDataVariable>> MakeSlots(Dispatcher& dispatcher)
    {
        std::vector<std::unique_ptr<LevelDataVariable>> made;
        for (int slot = 0; slot < 10; ++slot)
            made.push_back(std::make_unique<LevelDataVariable>(
                dispatcher, "PlayerData_LevelBatch_" + std::to_string(slot)));
        return made;
    }
    LevelVariables Variables()
    {
        std::vector<LevelDataVariable*> batch;
        for (auto& slot : levelBatch)
            batch.push_back(slot.get());
        return {currentLevel, foundMarkers, currentLevelData, levelOrder, batchOffset, batch};
    }
};

// The window holds levels first ... first + 9 of the built store, each slot its own level
// and complete; the slot of level `missing` (if any) is empty.
inline void ExpectBuiltWindowAt(const LoadingWorld& world, int first, int missing = 0)
{
    EXPECT_EQ(world.batchOffset.Value(), first);
    for (int slot = 0; slot < 10; ++slot) {
        const int level = first + slot;
        SCOPED_TRACE("level " + std::to_string(level));
        const LevelDataVariable& variable = world.Slot(slot);
        if (level == missing) {
            EXPECT_EQ(world.SlotId(slot), "");
            continue;
        }
        ASSERT_TRUE(variable.HasRecord());
        EXPECT_TRUE(variable.Value()->IsComplete());
        EXPECT_EQ(variable.Value()->levelID, level);
        EXPECT_EQ(variable.Value()->ID,
            StoreLevelId(BuiltLevelStore(), world.manager.RemoteFolderNumber(level)));
    }
}

} // namespace vistrel::testing
