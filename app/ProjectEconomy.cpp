#include "app/ProjectEconomy.h"

#include "app/ProjectParts.h"
#include "framework/events/SimpleEvent.h"
#include "framework/remoteconfig/ConfigurableContext.h"
#include "framework/variables/LifecycleEvents.h"
#include "framework/variables/QuillmereGameData.h"
#include "game/economy/hints/HintManagerDisplay.h"

namespace vistrel {

namespace {

// Hints a new player starts with.
constexpr int StartingHints = 3;
// Coins per hint when hints are bought with coins.
constexpr int HintCostInCoins = 50;
// A new player's lives and their regeneration.
constexpr int StartingLives = 5;
constexpr int DefaultMaxLives = 5;
constexpr int DefaultMinutesPerLife = 20;
constexpr int32_t MaxLifeStock = 1000;
constexpr int32_t MaxMinutesPerLife = 7 * 24 * 60;
// Tuning from remote configuration outside this is a mistake in the configuration; such
// a value is refused and the one before it stays.
constexpr IntRange HaloIntervalRange{1, 3600};

} // namespace

ProjectEconomy::ProjectEconomy(Dispatcher& dispatcher, ConfigurableContext& configurables,
    Scheduler& scheduler, Clock& clock, LevelManager& levelManager, AdManager& adManager)
    : hintStockStart(configurables, "Economy_HintStockStart", StartingHints)
    , hintCost(configurables, "Economy_HintCost", HintCostInCoins)
    , hintStock(dispatcher, "PlayerData_Hints", StartingHints)
    , coinsStart(configurables, "Economy_CoinsStart", 0)
    , coins(dispatcher, "PlayerData_Coins", 0)
    , freeHintExpireDate(dispatcher, "PlayerData_FreeHintExpireDate", DateTime{})
    , shownFreeHintTooltip(dispatcher, "PlayerData_ShownFreeHintTooltip", false)
    , hintHaloShowInterval(
          configurables, "Hints_HaloShowInterval", HintManagerDisplay::DefaultHaloShowInterval)
    , hintManager(hintStock, freeHintExpireDate, adManager, levelManager, clock)
    , lives(dispatcher, "PlayerData_Lives", StartingLives)
    , maxLives(configurables, "Economy_MaxLives", DefaultMaxLives)
    , minutesPerLife(configurables, "Economy_MinutesPerLife", DefaultMinutesPerLife)
    , lastLifeModification(dispatcher, "PlayerData_LastLifeModification", DateTime{})
    , infiniteLivesExpireDate(dispatcher, "PlayerData_InfiniteLivesExpireDate", DateTime{})
    , lifeTimer(dispatcher, scheduler)
    , livesLastSeenTime(dispatcher, "PlayerData_LivesLastSeenTime", DateTime{})
    , lifeManager(LifeVariables{lives, maxLives, lastLifeModification, infiniteLivesExpireDate,
                      minutesPerLife, lifeTimer, livesLastSeenTime},
          levelManager, adManager, scheduler, clock)
    , rewardManager(lifeManager, hintManager)
    , trackedData(dispatcher, "PlayerData_TrackedData", PlayerTrackedDataTemplate{})
{
}

void ProjectEconomy::Wire(QuillmereGameData& gameData, StorageSystem& storage,
    SimpleEvent& allSystemsHandled, LifecycleEvents& lifecycle)
{
    hintStock._start = &hintStockStart;
    hintStock._cost = &hintCost;
    hintStock._hardCurrency = &coins;
    hintStock._storageSystem = &storage;
    hintStock._onSystemsInitialized = &allSystemsHandled;
    coins._start = &coinsStart;
    coins._storageSystem = &storage;
    coins._onSystemsInitialized = &allSystemsHandled;
    hintStockStart.validRange = IntRange{0, MaxHintStock};
    hintCost.validRange = IntRange{1, MaxCoins};
    coinsStart.validRange = IntRange{0, MaxCoins};
    hintHaloShowInterval.validRange = HaloIntervalRange;
    // The starting amounts are enabled before the stocks that read them.
    KeepAndEnable(gameData,
        {&hintStockStart, &hintCost, &hintStock, &coinsStart, &coins, &freeHintExpireDate,
            &shownFreeHintTooltip});
    // Tuning only: read from remote configuration each run, never saved.
    hintHaloShowInterval.OnEnable();
    hintStock.validRange = IntRange{0, MaxHintStock};
    coins.validRange = IntRange{0, MaxCoins};

    // Ranges first: a remote value outside them is refused as it is read at enable.
    lives.validRange = IntRange{0, MaxLifeStock};
    maxLives.validRange = IntRange{1, MaxLifeStock};
    minutesPerLife.validRange = IntRange{1, MaxMinutesPerLife};
    KeepAndEnable(gameData,
        {&lives, &maxLives, &minutesPerLife, &lastLifeModification, &infiniteLivesExpireDate,
            &livesLastSeenTime});
    KeepAndEnable(gameData, {&trackedData});
    _keepTimeOnPause = lifecycle.onPauseOnly.Subscribe([this] { lifeManager.KeepTime(); });
    _keepTimeOnQuit = lifecycle.onQuit.Subscribe([this] { lifeManager.KeepTime(); });
}

} // namespace vistrel
