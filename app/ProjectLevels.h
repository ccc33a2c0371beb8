#pragma once
// The levels part of the project configuration: the shipped levels' files and the system
// that finds them by address, the player's level and its record, the window of upcoming
// remote levels (all in the game's bucket), the level store they are downloaded from and
// the level manager over all of it. What a level plays like is the play part's.

#include "engine/core/CallbackList.h"
#include "engine/core/WorkerPool.h"
#include "engine/io/ContentStore.h"
#include "framework/assets/AssetManagementSystem.h"
#include "framework/variables/IntArrayVariable.h"
#include "framework/variables/IntVariable.h"
#include "game/levels/LevelDataVariable.h"
#include "game/levels/LevelDownloads.h"
#include "game/levels/LevelManager.h"

#include <memory>
#include <vector>

namespace vistrel {

class Dispatcher;
class QuillmereGameData;
class RandomSource;
class StorageSystem;
struct ProjectServices;
struct SystemContext;

class ProjectLevels {
public:
    ProjectLevels(const ProjectServices& services, Dispatcher& dispatcher, SystemContext& context);
    ProjectLevels(const ProjectLevels&) = delete;
    ProjectLevels& operator=(const ProjectLevels&) = delete;

    // The level store's remote levels are drawn from `random`; a level asked for at
    // launch replaces the saved one once `storage` has loaded it.
    void Wire(const ProjectServices& services, QuillmereGameData& gameData, StorageSystem& storage,
        RandomSource& random);

    // Read and decode level pictures off the main thread; their results come back through
    // the dispatcher. Before everything that hands them work, so it is gone after them.
    WorkerPool pictureWorkers;
    ContentStore content;
    AssetManagementSystem assetManagement;

    IntVariable currentLevel;
    IntVariable foundMarkers;
    LevelDataVariable currentLevelData;
    IntArrayVariable levelOrder;
    IntVariable batchOffset;
    std::vector<std::unique_ptr<LevelDataVariable>> levelBatch;
    // The level store's size as last read, for launches without the store.
    IntVariable lastRemoteLevelCount;
    LevelDownloads levelStore;
    LevelManager levelManager;

private:
    Subscription _applyLaunchLevel;
};

} // namespace vistrel
