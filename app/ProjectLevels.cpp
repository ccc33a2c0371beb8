/*
 * Builds the level objects in dependency order, then connects them in a second step once the
 * bucket, storage and random source are at hand. The constructor gives each variable its key and
 * default and passes the level manager references to them, so manager and variables share one
 * state. Wire registers those variables with the game's bucket, fills in the manager's settings
 * and collaborators, and subscribes to the storage system when a launch level was given.
 */
#include "app/ProjectLevels.h"

#include "app/ProjectParts.h"
#include "app/ProjectServices.h"
#include "engine/core/RandomSource.h"
#include "framework/variables/Dispatcher.h"
#include "framework/variables/StorageSystem.h"
#include "game/levels/LevelDataFile.h"

namespace vistrel {

namespace {

// The catalogue: 20 levels ship with the game, the rest come from the level store in a
// window of 10. The store's index.json replaces the remote count when it can be read.
constexpr int LocalLevelCount = 20;
// With the 20 shipped levels this makes a catalogue of 14,920 until the store's own count is
// known, well below MaxLevelNumber.
constexpr int RemoteLevelCount = 14900;
constexpr int BatchCount = 10;

std::vector<int32_t> ShippedLevelOrder()
{
    std::vector<int32_t> order;
    for (int32_t asset = 1; asset <= LocalLevelCount; ++asset)
        order.push_back(asset);
    return order;
}

// Slots are keyed by index, PlayerData_LevelBatch_0 to PlayerData_LevelBatch_9. Each is its own
// heap object, so the raw pointers handed out later stay valid even if the vector moves.
std::vector<std::unique_ptr<LevelDataVariable>> MakeLevelBatch(Dispatcher& dispatcher)
{
    std::vector<std::unique_ptr<LevelDataVariable>> slots;
    for (int slot = 0; slot < BatchCount; ++slot)
        slots.push_back(std::make_unique<LevelDataVariable>(
            dispatcher, "PlayerData_LevelBatch_" + std::to_string(slot)));
    return slots;
}

// Non-owning view in slot order; the batch must outlive whoever holds it.
std::vector<LevelDataVariable*> Slots(const std::vector<std::unique_ptr<LevelDataVariable>>& batch)
{
    std::vector<LevelDataVariable*> slots;
    for (const auto& slot : batch)
        slots.push_back(slot.get());
    return slots;
}

LevelStoreSettings LevelStore(const ProjectServices& services)
{
    LevelStoreSettings settings;
    settings.baseUrl = services.levelStore.empty()
        ? LevelDownloads::FolderUrl(services.assetsFolder / "levelstore" / "levels")
        : services.levelStore;
    return settings;
}

} // namespace

// Members are initialised in the header's order, not this list's: pictureWorkers must precede
// content, which takes its address, and levelBatch must precede levelManager, whose slot pointers
// are read from it.
ProjectLevels::ProjectLevels(
    const ProjectServices& services, Dispatcher& dispatcher, SystemContext& context)
    : pictureWorkers(WorkerPool::DefaultThreadCount(),
        [&dispatcher](std::function<void()> action) { dispatcher.RunOnMain(std::move(action)); })
    , content(services.http, services.scheduler,
          ContentStoreSettings{services.assetsFolder / "content", "",
              services.dataFolder / "content-cache", {}, {}, &pictureWorkers})
    , assetManagement(context, content)
    , currentLevel(dispatcher, "PlayerData_CurrentLevel", 1)
    , foundMarkers(dispatcher, "PlayerData_FoundMarkers", 0)
    , currentLevelData(dispatcher, "PlayerData_CurrentLevelData")
    , levelOrder(dispatcher, "LevelOrder", ShippedLevelOrder())
    , batchOffset(dispatcher, "PlayerData_BatchOffset", 0)
    , levelBatch(MakeLevelBatch(dispatcher))
    , lastRemoteLevelCount(dispatcher, "LevelStore_RemoteLevelCount", 0)
    , levelStore(services.http, services.scheduler, LevelStore(services))
    , levelManager(LevelVariables{
          currentLevel, foundMarkers, currentLevelData, levelOrder, batchOffset, Slots(levelBatch)})
{
}

// Call before storage initialises, because the launch level is applied from that event. The
// manager keeps the scheduler's address and a reference to `random`, so both must outlive its use
// of them.
void ProjectLevels::Wire(const ProjectServices& services, QuillmereGameData& gameData,
    StorageSystem& storage, RandomSource& random)
{
    std::vector<PersistentVariable*> variables{&currentLevel, &foundMarkers, &currentLevelData,
        &levelOrder, &batchOffset, &lastRemoteLevelCount};
    for (const auto& slot : levelBatch)
        variables.push_back(slot.get());
    KeepAndEnable(gameData, variables);
    currentLevel.validRange = IntRange{1, MaxLevelNumber};
    batchOffset.validRange = IntRange{0, MaxLevelNumber};
    foundMarkers.validRange = IntRange{0, LevelDataFile::MaxDiffCount};

    levelManager.localLevelCount = LocalLevelCount;
    levelManager.remoteLevelCount = RemoteLevelCount;
    levelManager.lastRemoteLevelCount = &lastRemoteLevelCount;
    levelManager.batchCount = BatchCount;
    levelManager.scheduler = &services.scheduler;
    levelManager.ams = &assetManagement;
    levelManager.workers = &pictureWorkers;
    levelManager.levelStore = &levelStore;
    levelManager.randomIndex = [&random](int count) { return random.Range(0, count); };
    // Asset management reads a saved variable here, hence its dependency on storage below.
    assetManagement._currentLevel = &currentLevel;
    assetManagement.dependencies = {{&storage}};

    // A level asked for at launch replaces the saved one as soon as that is loaded.
    if (services.level)
        _applyLaunchLevel = storage.onSystemInitialized.Subscribe(
            [this, level = *services.level] { currentLevel.SetValue(level); });
}

} // namespace vistrel
