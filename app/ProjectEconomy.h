#pragma once
// The economy part of the project configuration: the hint stock, its free-hint period and
// the hint manager; the coin balance; the lives (the stock, its capacity and period, the
// stamps regeneration and infinite lives are measured by, the countdown to the next life)
// and the life manager; the reward manager granting to lives and hints; and the player's
// statistics the live features add to. All saved in the game's bucket except the tuning,
// read from remote configuration each run.

#include "engine/core/CallbackList.h"
#include "framework/inventory/Resource_HardCurrency.h"
#include "framework/inventory/Resource_SoftCurrency.h"
#include "framework/remoteconfig/IntVariable_Configurable.h"
#include "framework/time/SimpleTimerVariable.h"
#include "framework/variables/BoolVariable.h"
#include "framework/variables/DateTimeVariable.h"
#include "framework/variables/IntVariable.h"
#include "game/economy/PlayerTrackedData.h"
#include "game/economy/hints/HintManager.h"
#include "game/economy/lives/LifeManager.h"
#include "game/economy/rewards/RewardManager.h"

namespace vistrel {

class AdManager;
class Clock;
class Dispatcher;
class LevelManager;
class LifecycleEvents;
class QuillmereGameData;
class Scheduler;
class SimpleEvent;
class StorageSystem;
struct ConfigurableContext;

class ProjectEconomy {
public:
    ProjectEconomy(Dispatcher& dispatcher, ConfigurableContext& configurables, Scheduler& scheduler,
        Clock& clock, LevelManager& levelManager, AdManager& adManager);
    ProjectEconomy(const ProjectEconomy&) = delete;
    ProjectEconomy& operator=(const ProjectEconomy&) = delete;

    // A first run's stocks start with their starting amounts once `allSystemsHandled`
    // (and with it the remote values) has come; stocks the storage loaded stay as saved.
    // Call before the bucket hears `lifecycle`: the lives keep the time they last saw in
    // the save the bucket makes as the app pauses or quits.
    void Wire(QuillmereGameData& gameData, StorageSystem& storage, SimpleEvent& allSystemsHandled,
        LifecycleEvents& lifecycle);

    // The stock a new player starts with: remote configuration is to replace it before
    // the systems are ready; until then it holds the configured default.
    IntVariable_Configurable hintStockStart;
    // Coins per hint bought with coins.
    IntVariable_Configurable hintCost;
    Resource_SoftCurrency hintStock;
    // The coin balance and what a new player starts with.
    IntVariable_Configurable coinsStart;
    Resource_HardCurrency coins;
    DateTimeVariable freeHintExpireDate;
    BoolVariable shownFreeHintTooltip;
    // Idle seconds before the hint button's halo pulses.
    IntVariable_Configurable hintHaloShowInterval;
    HintManager hintManager;

    IntVariable lives;
    IntVariable_Configurable maxLives;
    IntVariable_Configurable minutesPerLife;
    DateTimeVariable lastLifeModification;
    DateTimeVariable infiniteLivesExpireDate;
    SimpleTimerVariable lifeTimer;
    DateTimeVariable livesLastSeenTime;
    LifeManager lifeManager;
    RewardManager rewardManager;
    // What the daily gift and the journey count for the player (gifts collected, ads per
    // gift, chests claimed).
    PlayerTrackedData trackedData;

private:
    Subscription _keepTimeOnPause;
    Subscription _keepTimeOnQuit;
};

} // namespace vistrel
