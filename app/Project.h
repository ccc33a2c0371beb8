#pragma once
// The project configuration: every long-lived object of the game (stores, systems,
// variables, events) built once, wired together and kept for the whole run. Screens
// and scene components get their references from here. It owns no window: Program
// hands it the engine's services.

#include "engine/core/Clock.h"
#include "engine/core/RandomSource.h"
#include "engine/core/Scheduler.h"
#include "engine/io/ContentStore.h"
#include "engine/io/HttpClient.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/InputSystem.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenEngine.h"
#include "framework/ads/AdsSystem.h"
#include "framework/ads/DemoAdNetwork.h"
#include "framework/assets/AssetManagementSystem.h"
#include "framework/events/Condition_IsFirstGame.h"
#include "framework/events/Condition_NoAds.h"
#include "framework/events/Conditions.h"
#include "framework/events/PopupEvent.h"
#include "framework/events/SimpleEvent.h"
#include "framework/inventory/Resource_HardCurrency.h"
#include "framework/inventory/Resource_SoftCurrency.h"
#include "framework/localization/LocalizationSystem.h"
#include "framework/remoteconfig/ConfigurableContext.h"
#include "framework/remoteconfig/IntArrayVariable_Configurable.h"
#include "framework/remoteconfig/IntVariable_Configurable.h"
#include "framework/remoteconfig/RemoteConfigService.h"
#include "framework/remoteconfig/RemoteConfigSystem.h"
#include "framework/systems/BuiltInResources.h"
#include "framework/systems/QuillmereSystem.h"
#include "framework/systems/QuillmereSystemsInitializer.h"
#include "framework/time/SimpleTimerVariable.h"
#include "framework/ui/BackButtonSystem.h"
#include "framework/ui/TransitionBase.h"
#include "framework/ui/UISystem.h"
#include "framework/variables/BoolVariable.h"
#include "framework/variables/DateTimeVariable.h"
#include "framework/variables/Dispatcher.h"
#include "framework/variables/IntArrayVariable.h"
#include "framework/variables/IntVariable.h"
#include "framework/variables/LanguageVariable.h"
#include "framework/variables/LifecycleEvents.h"
#include "framework/variables/QuillmereGameData.h"
#include "framework/variables/StorageSystem.h"
#include "game/ads/AdManager.h"
#include "game/ads/InterstitialDataConfigurable.h"
#include "game/economy/hints/HintManager.h"
#include "game/economy/lives/LifeManager.h"
#include "game/economy/rewards/RewardManager.h"
#include "game/gameplay/TimeManager.h"
#include "game/levels/LevelDataVariable.h"
#include "game/levels/LevelDownloads.h"
#include "game/levels/LevelManager.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vistrel {

class DemoAdScreen;
class Shapes;
class SoundPlayer;
class ProjectFlow;
class TextureCache;
class TextureFactory;
class UrlOpener;
class UIBehaviour_GenericPopup;

// What the program gives the project.
struct ProjectServices {
    Clock& clock;
    Scheduler& scheduler;
    Scene& scene;
    InputSystem& input;
    AppLifecycle& appLifecycle;
    TweenEngine& tweens;
    HttpClient& http;
    // Null without a renderer: then no screens are built.
    Shapes* shapes;
    std::filesystem::path assetsFolder;
    // Where the store, caches and logs go; created when missing.
    std::filesystem::path dataFolder;
    // Where analytics events are written as JSON lines; empty: "analytics.jsonl" in the
    // data folder.
    std::filesystem::path analyticsLog;
    // Base address of the level store; empty: the store the build embeds in the assets.
    std::string levelStore;
    // Made the current level once the saved game is loaded, before the game reads it.
    std::optional<int> level;
    // What the board's pictures and the hint button are drawn with; null without a
    // renderer, like shapes.
    TextureFactory* textures = nullptr;
    TextureCache* textureCache = nullptr;
    // Go straight into the levels once the systems are ready.
    bool playLevels = true;
    // What the screens play their cues through; null: no sound.
    SoundPlayer* sounds = nullptr;
    // Seeds the game's chance (--seed), so a run repeats; none: the random device.
    std::optional<uint64_t> seed;
    // How the demo ad network behaves (--ads fill|nofill|offline|slow); empty: as its
    // settings file says.
    std::string adsMode = {};
    // Where remote configuration is fetched from (http://, https:// or file://); empty:
    // the document the build installs with the assets.
    std::string remoteConfig = {};
    // Opens web pages (the store's review page); null: none open.
    UrlOpener* urls = nullptr;
};

class Project {
public:
    explicit Project(ProjectServices services);
    ~Project();
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    // Opens the store and starts the framework's systems. Never fails the run: a store
    // that cannot be opened gives an in-memory one (the problem is kept for the player).
    void Start();

    // Why progress cannot be saved this run; empty when the store opened.
    const std::string& StoreProblem() const { return _storeProblem; }
    // The saved game could not be read and was set aside: this run started afresh.
    bool StoreWasReset() const { return _storeReset; }
    // The saved game was lost or damaged and its last copy took its place.
    bool StoreWasRestored() const { return _storeRestored; }
    bool AllSystemsReady() const { return initializer.AllSystemsInitialized(); }

    ProjectServices services;
    // Every draw of the game's chance: the hint's pick, the praise words, the rewards.
    RandomSource random;
    BuiltInResources resources;
    SystemContext context;

    Dispatcher dispatcher;
    LifecycleEvents lifecycle;

private:
    // Set while the store opens, which happens as `storage` is built: declared before it
    // so they exist by then.
    std::string _storeProblem;
    bool _storeReset = false;
    bool _storeRestored = false;
    // What went wrong with the saved game and what was done, for the log.
    std::string _storeNotice;

public:
    std::unique_ptr<KeyValueStore> store;
    StorageSystem storage;
    QuillmereGameData systemsData;
    QuillmereGameData gameData;

    // Remote configuration: the service (its activated set kept in the store, so it is
    // there before any variable is enabled), the fetch event every configurable variable
    // listens to, what configurables are built with, and the system that fetches once a
    // run.
    RemoteConfigService remoteConfigService;
    BoolEvent remoteConfigFetched;
    ConfigurableContext configurables;
    RemoteConfigSystem remoteConfig;

    LanguageVariable language;
    Condition_IsFirstGame firstGame;
    LocalizationSystem localization;

    // Level content: the shipped levels' files, found by address.
    ContentStore content;
    AssetManagementSystem assetManagement;

    // Levels: the player's level and its record, the window of upcoming remote levels
    // (all in the game's bucket), and the level store they are downloaded from.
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

    // Play: the hint stock and its free-hint period, the ads (none connected yet), the
    // attempt's countdown and the attempt's settings (all in the game's bucket).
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
    // Ads: the demo network stands where a phone's mediation network plugs in.
    DemoAdNetwork adNetwork;
    Conditions noAdsConditions;
    IntVariable adHighCpmImpressionsShown;
    IntVariable adsClicked;
    // The interstitial rules (remote-configurable), the count of completed levels and
    // its value when the last interstitial closed, and the player's no-ads flag, which
    // also switches the ads system's ads off (all in the game's bucket).
    InterstitialDataConfigurable interstitialData;
    IntVariable completedLevels;
    IntVariable lastShownAd;
    BoolVariable noAds;
    Condition_NoAds noAdsCondition;
    AdsSystem adsSystem;
    AdManager adManager;
    HintManager hintManager;
    TimeManager timeManager;
    IntVariable_Configurable timePerDifference;
    BoolVariable showTutorial;
    // Seconds the tutorial level shows before the board points at its first difference.
    IntVariable_Configurable secondsBeforeTutoStarts;
    IntArrayVariable_Configurable UATargetLevels;
    // Idle seconds before the hint button's halo pulses.
    IntVariable_Configurable hintHaloShowInterval;

    // Lives: the stock, its capacity and period (tuning), the stamps regeneration and
    // infinite lives are measured by (all in the game's bucket), and the countdown to
    // the next life. Rewards are granted to lives and hints through rewardManager.
    IntVariable lives;
    IntVariable_Configurable maxLives;
    IntVariable_Configurable minutesPerLife;
    DateTimeVariable lastLifeModification;
    DateTimeVariable infiniteLivesExpireDate;
    SimpleTimerVariable lifeTimer;
    LifeManager lifeManager;
    RewardManager rewardManager;

    // Flow: the first launch still to be seeded, the active days counted (and when the
    // last was), the ad-paid hints since the hint shop was last offered and how many
    // bring it, the level after which the daily gift may follow a win, the won levels
    // whose "continue" asks for a rating, whether a journey runs (none yet) and the
    // rating prompt's announcement.
    BoolVariable firstLaunch;
    DateTimeVariable retentionTime;
    IntVariable retentionDays;
    IntVariable hintsCounter;
    IntVariable_Configurable hintsPopupFrequency;
    IntVariable_Configurable dailyGiftLevelsShow;
    IntArrayVariable_Configurable reviewLevels;
    BoolVariable journeyActive;
    SimpleEvent onAppReviewWillShow;

    UISystem ui;
    TransitionFade fade;
    TransitionInstantToggle instant;
    TransitionScale popIn;
    // "No popup", and the generic popup opened through popupEvent.
    UIStatePopup emptyPopup;
    UIStatePopup genericPopupState;
    PopupEvent popupEvent;
    SimpleEvent popupCloseEvent;
    UIBehaviour_GenericPopup* genericPopup = nullptr;
    // The back key: presses the topmost on-screen back control.
    BackButtonSystem backButtons;
    // Draws the demo network's ads; null without a renderer.
    std::unique_ptr<DemoAdScreen> adScreen;

    SimpleEvent startSystems;
    SimpleEvent allSystemsHandled;
    QuillmereSystemsInitializer initializer;

    // The screens and the flow between them, from the start-up loading scene on; null
    // without a renderer.
    std::unique_ptr<ProjectFlow> playFlow;

private:
    void OpenStore();
    // Blocks until every save handed to the store is on disk.
    void WaitForSaves();
    void BuildScreens();
    void StartAnalytics();
    void WireLevels();
    void WirePlay();
    void WireAds();
    void WireLives();
    void WireFlow();
    void WireRemoteConfig();

    Subscription _waitOnPause;
    Subscription _waitOnQuit;
    Subscription _backupAtStart;
    Subscription _applyLaunchLevel;
    Subscription _initializeLives;
};

} // namespace vistrel
