#include "app/Project.h"

#include "app/ProjectFlow.h"
#include "game/ads/DemoAdScreen.h"
#include "game/economy/hints/HintManagerDisplay.h"
#include "game/gameplay/GameManager.h"
#include "game/levels/LevelDataFile.h"
#include "game/presentation/GenericPopupView.h"

#include "engine/io/KeyValueStoreMemory.h"
#include "engine/io/KeyValueStoreSqlite.h"
#include "engine/platform/PlatformLog.h"
#include "engine/platform/PlatformName.h"
#include "framework/analytics/AnalyticsFileSink.h"
#include "framework/analytics/AnalyticsLogSink.h"
#include "framework/analytics/CustomAnalyticsShortcuts.h"
#include "framework/analytics/Facade.h"
#include "framework/analytics/QuillmereAnalyticsSubsystem.h"
#include "framework/logging/ChannelLogger.h"
#include "framework/logging/LoggersDispatcher.h"
#include "framework/logging/LoggersSettings.h"

namespace vistrel {

namespace {

// The catalogue: 20 levels ship with the game, the rest come from the level store in a
// window of 10. The store's index.json replaces the remote count when it can be read.
constexpr int LocalLevelCount = 20;
constexpr int RemoteLevelCount = 14900;
constexpr int BatchCount = 10;
// Hints a new player starts with.
constexpr int StartingHints = 3;
// Beyond what anyone plays or collects, well inside the arithmetic on these numbers: a
// stored number outside its range comes from a damaged or edited save.
constexpr int32_t MaxLevelNumber = 10'000'000;
constexpr int32_t MaxHintStock = 100'000;
// A new player's lives and their regeneration.
constexpr int StartingLives = 5;
constexpr int DefaultMaxLives = 5;
constexpr int DefaultMinutesPerLife = 20;
constexpr int32_t MaxLifeStock = 1000;
constexpr int32_t MaxMinutesPerLife = 7 * 24 * 60;
constexpr int32_t MaxCoins = 1'000'000'000;
// Coins per hint when hints are bought with coins.
constexpr int HintCostInCoins = 50;
// Tuning from remote configuration outside these is a mistake in the configuration;
// such a value is refused and the one before it stays.
constexpr IntRange TimePerDifferenceRange{1, 3600};
constexpr IntRange TutorialDelayRange{0, 600};
constexpr IntRange HaloIntervalRange{1, 3600};
// Ad-paid hints between two offers of the hint shop, and the level after which the daily
// gift may follow a win.
constexpr int DefaultHintsPopupFrequency = 3;
constexpr int DefaultDailyGiftLevelsShow = 7;

std::vector<int32_t> ShippedLevelOrder()
{
    std::vector<int32_t> order;
    for (int32_t asset = 1; asset <= LocalLevelCount; ++asset)
        order.push_back(asset);
    return order;
}

std::vector<std::unique_ptr<LevelDataVariable>> MakeLevelBatch(Dispatcher& dispatcher)
{
    std::vector<std::unique_ptr<LevelDataVariable>> slots;
    for (int slot = 0; slot < BatchCount; ++slot)
        slots.push_back(std::make_unique<LevelDataVariable>(
            dispatcher, "PlayerData_LevelBatch_" + std::to_string(slot)));
    return slots;
}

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

// The ads' own streams of chance, apart from the game's, so ads loading in the background
// never change what a seeded run draws elsewhere.
std::optional<uint64_t> AdsSeed(std::optional<uint64_t> seed, uint64_t stream)
{
    if (!seed)
        return std::nullopt;
    return *seed * 0x9E3779B97F4A7C15ULL + stream;
}

} // namespace

Project::Project(ProjectServices givenServices)
    : services(std::move(givenServices))
    , random(services.seed)
    , resources(services.assetsFolder / "config")
    , context{services.clock, services.scheduler, resources, {}}
    , dispatcher(services.scheduler)
    , lifecycle(services.appLifecycle, services.scheduler)
    , storage(context,
          [this]() -> KeyValueStore& {
              OpenStore();
              return *store;
          }())
    , systemsData(storage, "systems")
    , gameData(storage, "game")
    , remoteConfigService(services.http, *store)
    , configurables{dispatcher, remoteConfigService, remoteConfigFetched}
    , remoteConfig(context, remoteConfigService)
    , language(dispatcher, "Language", SystemLanguage::English)
    , localization(context, language, Culture::Device(), services.assetsFolder / "localization")
    , content(services.http, services.scheduler,
          ContentStoreSettings{
              services.assetsFolder / "content", "", services.dataFolder / "content-cache", {}, {}})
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
    , hintStockStart(configurables, "Economy_HintStockStart", StartingHints)
    , hintCost(configurables, "Economy_HintCost", HintCostInCoins)
    , hintStock(dispatcher, "PlayerData_Hints", StartingHints)
    , coinsStart(configurables, "Economy_CoinsStart", 0)
    , coins(dispatcher, "PlayerData_Coins", 0)
    , freeHintExpireDate(dispatcher, "PlayerData_FreeHintExpireDate", DateTime{})
    , shownFreeHintTooltip(dispatcher, "PlayerData_ShownFreeHintTooltip", false)
    , adNetwork(services.scheduler, AdsSeed(services.seed, 1))
    , adHighCpmImpressionsShown(dispatcher, "Ads_HighCpmImpressionsShown", 0)
    , adsClicked(dispatcher, "Ads_Clicked", 0)
    , interstitialData(configurables, "Ads_InterstitialData", InterstitialDataTemplate{})
    , completedLevels(dispatcher, "Ads_CompletedLevels", 0)
    , lastShownAd(dispatcher, "Ads_LastShownAd", 0)
    , noAds(dispatcher, "PlayerData_NoAds", false)
    , adsSystem(context, dispatcher, adNetwork, AdsSeed(services.seed, 2))
    , hintManager(hintStock, freeHintExpireDate, adManager, levelManager, services.clock)
    , timeManager(services.scheduler)
    , timePerDifference(
          configurables, "Gameplay_TimePerDifference", GameManager::DefaultTimePerDifference)
    , showTutorial(dispatcher, "PlayerData_ShowTutorial", true)
    , secondsBeforeTutoStarts(configurables, "Gameplay_SecondsBeforeTutoStarts", 2)
    , UATargetLevels(configurables, "Gameplay_UATargetLevels", {})
    , hintHaloShowInterval(
          configurables, "Hints_HaloShowInterval", HintManagerDisplay::DefaultHaloShowInterval)
    , lives(dispatcher, "PlayerData_Lives", StartingLives)
    , maxLives(configurables, "Economy_MaxLives", DefaultMaxLives)
    , minutesPerLife(configurables, "Economy_MinutesPerLife", DefaultMinutesPerLife)
    , lastLifeModification(dispatcher, "PlayerData_LastLifeModification", DateTime{})
    , infiniteLivesExpireDate(dispatcher, "PlayerData_InfiniteLivesExpireDate", DateTime{})
    , lifeTimer(dispatcher, services.scheduler)
    , lifeManager(LifeVariables{lives, maxLives, lastLifeModification, infiniteLivesExpireDate,
                      minutesPerLife, lifeTimer},
          levelManager, adManager, services.scheduler, services.clock)
    , rewardManager(lifeManager, hintManager)
    , firstLaunch(dispatcher, "PlayerData_FirstLaunch", true)
    , retentionTime(dispatcher, "PlayerData_RetentionTime", DateTime{})
    , retentionDays(dispatcher, "PlayerData_RetentionDays", 0)
    , hintsCounter(dispatcher, "PlayerData_HintsCounter", 0)
    , hintsPopupFrequency(configurables, "Hints_PopupFrequency", DefaultHintsPopupFrequency)
    , dailyGiftLevelsShow(configurables, "DailyGift_LevelsShow", DefaultDailyGiftLevelsShow)
    , reviewLevels(configurables, "Review_Levels", {})
    , journeyActive(dispatcher, "Journey_Active", false)
    , ui(context)
    , fade(services.tweens)
    , popIn(services.tweens)
    , emptyPopup("EmptyPopup", ui)
    , genericPopupState("GenericPopup", ui)
    , backButtons(context)
    , initializer(context)
{
    ui.SetEmptyPopup(emptyPopup);
    LoggersDispatcher::EnsureInstanceExists(services.scheduler);
    if (auto settings = resources.LoadRecord<LoggersSettings>(LoggersSettings::ResourceName);
        settings && *settings)
        ApplyLoggersSettings(**settings);
    else if (!settings)
        PlatformLog::Write(LogSeverity::Warning, settings.ErrorMessage());
    // The store opened before the channels did.
    if (_storeRestored)
        VistrelLogger::Warn("the saved game was restored from its copy: " + _storeNotice);
    else if (_storeReset)
        VistrelLogger::Error("the saved game was lost and the game starts afresh: " + _storeNotice);

    dispatcher.ListenToBackKey(services.input.BackKeyPressed());
    backButtons._uiSystem = &ui;
    backButtons._popupOpen = &popupEvent;
    backButtons._popupClose = &popupCloseEvent;
    backButtons.platform = PlatformName();
    backButtons.quit = [this] { services.appLifecycle.RequestQuit(); };
    backButtons.ListenTo(dispatcher);
    backButtons.dependencies = {{&ui}};
    ui.reportScreenChange = [](std::string_view from, std::string_view to) {
        CustomAnalyticsShortcuts::LogEvent(
            "screen_change", {{"from", std::string(from)}, {"to", std::string(to)}});
    };

    // The game's progress saves as soon as it changes and again when the app goes to
    // the background or quits.
    for (QuillmereGameData* bucket : {&systemsData, &gameData}) {
        bucket->_saveOnChange = true;
        bucket->saveEvents = {lifecycle.onPauseOnly, lifecycle.onQuit};
    }

    systemsData.Add(language);
    language.OnEnable();
    WireRemoteConfig();
    WireLevels();
    WirePlay();
    WireAds();
    WireLives();
    WireFlow();
    firstGame._storageSystem = &storage;
    localization._firstGame = &firstGame;
    localization.dependencies = {{&storage}};
    ui.dependencies = {{&storage}};
    assetManagement.dependencies = {{&storage}};
    adsSystem.dependencies = {{&storage}};
    initializer._sequence.systemsToInitialize = {{&storage}, {&remoteConfig}, {&localization},
        {&assetManagement}, {&ui}, {&adsSystem}, {&backButtons}};
    initializer._whenToInitialize = &startSystems;
    initializer._onAllSystemsHandled = &allSystemsHandled;
    initializer.ensureMainThreadDispatcher = [] {};
}

Project::~Project()
{
    playFlow.reset();
    adScreen.reset();
    initializer.Disable();
    // The facade's subsystems write into this project's files: close them with it.
    Facade::ResetInstance();
}

void Project::WireLevels()
{
    std::vector<PersistentVariable*> variables{&currentLevel, &foundMarkers, &currentLevelData,
        &levelOrder, &batchOffset, &lastRemoteLevelCount};
    for (const auto& slot : levelBatch)
        variables.push_back(slot.get());
    for (PersistentVariable* variable : variables) {
        gameData.Add(*variable);
        variable->OnEnable();
    }
    currentLevel.validRange = IntRange{1, MaxLevelNumber};
    batchOffset.validRange = IntRange{0, MaxLevelNumber};
    foundMarkers.validRange = IntRange{0, LevelDataFile::MaxDiffCount};

    levelManager.localLevelCount = LocalLevelCount;
    levelManager.remoteLevelCount = RemoteLevelCount;
    levelManager.lastRemoteLevelCount = &lastRemoteLevelCount;
    levelManager.batchCount = BatchCount;
    levelManager.scheduler = &services.scheduler;
    levelManager.ams = &assetManagement;
    levelManager.levelStore = &levelStore;
    levelManager.randomIndex = [this](int count) { return random.Range(0, count); };
    assetManagement._currentLevel = &currentLevel;

    // A level asked for at launch replaces the saved one as soon as that is loaded.
    if (services.level)
        _applyLaunchLevel = storage.onSystemInitialized.Subscribe(
            [this, level = *services.level] { currentLevel.SetValue(level); });
}

void Project::WireRemoteConfig()
{
    remoteConfig._onFetch = &remoteConfigFetched;
    remoteConfig.sourceUrl = services.remoteConfig;
    // Fetched values replace stored ones, so the fetch follows the load.
    remoteConfig.dependencies = {{&storage}};
    // The fetch's own time-out ends a dead source's wait; this covers a fetch that never
    // ends at all.
    remoteConfig._useFailsafe = true;
    remoteConfig._forceInitTime
        = std::chrono::duration<float>(remoteConfig.FetchTimeout()).count() + 1;
}

void Project::WirePlay()
{
    // A first run starts with the starting amount once every system is up (and with it
    // the remote values); a stock the storage loaded stays as saved.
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
    timePerDifference.validRange = TimePerDifferenceRange;
    secondsBeforeTutoStarts.validRange = TutorialDelayRange;
    hintHaloShowInterval.validRange = HaloIntervalRange;
    // The starting amounts are enabled before the stocks that read them.
    for (PersistentVariable* variable : std::initializer_list<PersistentVariable*>{&hintStockStart,
             &hintCost, &hintStock, &coinsStart, &coins, &freeHintExpireDate, &shownFreeHintTooltip,
             &timePerDifference, &showTutorial, &UATargetLevels}) {
        gameData.Add(*variable);
        variable->OnEnable();
    }
    // Tuning only: read from remote configuration each run, never saved.
    secondsBeforeTutoStarts.OnEnable();
    hintHaloShowInterval.OnEnable();
    hintStock.validRange = IntRange{0, MaxHintStock};
    coins.validRange = IntRange{0, MaxCoins};
    timeManager.levelManager = &levelManager;
}

void Project::WireAds()
{
    if (auto settings = resources.LoadRecord<DemoAdSettings>("GameConfig_DemoAds");
        settings && *settings)
        adNetwork.settings = **settings;
    else if (!settings)
        AdsLogger::Error(settings.ErrorMessage());
    adNetwork.settings = adNetwork.settings.Sanitized();
    if (!services.adsMode.empty()) {
        if (auto mode = DemoAdSettings::WithMode(adNetwork.settings, services.adsMode))
            adNetwork.settings = *mode;
        else
            AdsLogger::Error(
                "unknown ads mode '" + services.adsMode + "': the settings file applies");
    }
    // Without a renderer nothing can draw an ad: shows fail at once.
    adNetwork.canDisplay = services.shapes != nullptr;

    completedLevels.validRange = IntRange{0, MaxLevelNumber};
    lastShownAd.validRange = IntRange{0, MaxLevelNumber};
    for (PersistentVariable* variable :
        std::initializer_list<PersistentVariable*>{&adHighCpmImpressionsShown, &adsClicked,
            &interstitialData, &completedLevels, &lastShownAd, &noAds}) {
        gameData.Add(*variable);
        variable->OnEnable();
    }
    adsSystem.FetchConfig();
    if (!adsSystem.configObject)
        adsSystem.SetConfig({});
    QuillmereGameConfig_Ads& adsConfig = *adsSystem.configObject;
    noAdsCondition._noAdsBought = &noAds;
    noAdsConditions._conditions = {&noAdsCondition};
    adsConfig.noAdsConditions = &noAdsConditions;
    adsConfig.currentLevel = &currentLevel;
    adsSystem.lastProgressLevel = &currentLevel;
    adsSystem.adHighCpmImpressionsShown = &adHighCpmImpressionsShown;
    adsSystem.adsClickedVariable = &adsClicked;
    // The device's connection as far as ads can tell: the demo network's.
    adsSystem.hasInternet = [this] { return adNetwork.Reachable(); };
    adsSystem.screenSize = [this] { return services.scene.ScreenSize(); };

    adManager.adsSystem = &adsSystem;
    adManager.scheduler = &services.scheduler;
    adManager.genericPopup = &popupEvent;
    adManager.hasInternet = [this] { return adNetwork.Reachable(); };
    adManager.interstitialData = &interstitialData;
    adManager.completedLevels = &completedLevels;
    adManager.lastShownAd = &lastShownAd;
    adManager.noAds = &noAds;
}

void Project::WireLives()
{
    // Ranges first: a remote value outside them is refused as it is read at enable.
    lives.validRange = IntRange{0, MaxLifeStock};
    maxLives.validRange = IntRange{1, MaxLifeStock};
    minutesPerLife.validRange = IntRange{1, MaxMinutesPerLife};
    for (PersistentVariable* variable : std::initializer_list<PersistentVariable*>{
             &lives, &maxLives, &minutesPerLife, &lastLifeModification, &infiniteLivesExpireDate}) {
        gameData.Add(*variable);
        variable->OnEnable();
    }
    // The lives that came back while the game was closed count once the saved game (and
    // with it the stamp) is in, before the first level starts.
    // With the screens, the game's systems start does it.
    _initializeLives = allSystemsHandled.Subscribe([this] {
        if (!playFlow)
            lifeManager.Initialize();
        _initializeLives.Unsubscribe();
    });
}

void Project::WireFlow()
{
    hintsCounter.validRange = IntRange{0, MaxHintStock};
    hintsPopupFrequency.validRange = IntRange{1, MaxHintStock};
    dailyGiftLevelsShow.validRange = IntRange{0, MaxLevelNumber};
    retentionDays.validRange = IntRange{0, MaxLevelNumber};
    for (PersistentVariable* variable : std::initializer_list<PersistentVariable*>{
             &firstLaunch, &retentionTime, &retentionDays, &hintsCounter}) {
        gameData.Add(*variable);
        variable->OnEnable();
    }
    // Tuning only: read from remote configuration each run, never saved.
    hintsPopupFrequency.OnEnable();
    dailyGiftLevelsShow.OnEnable();
    reviewLevels.OnEnable();
}

void Project::OpenStore()
{
    std::error_code error;
    std::filesystem::create_directories(services.dataFolder, error);
    // Saves commit on the store's own thread, so a found difference (which saves a
    // record of several MB) costs the frame well under a millisecond. Going to the
    // background or quitting waits for them (see the constructor).
    // A copy of the store, kept at every clean start, pause and quit, stands in for a
    // file that is lost or damaged.
    auto opened = KeyValueStoreSqlite::Open(services.dataFolder / "vistrel.db",
        KeyValueStoreSqlite::CommitMode::InBackground, KeyValueStoreSqlite::BackupCopy::Kept);
    if (opened) {
        _storeNotice = opened->problem;
        _storeRestored = !opened->restoredFrom.empty();
        _storeReset = !_storeNotice.empty() && !_storeRestored;
        store = std::move(opened->store);
        return;
    }
    // Playing on beats refusing to start; the player is told progress will not be kept.
    _storeProblem = opened.ErrorMessage();
    PlatformLog::Write(LogSeverity::Error, "cannot open the saved game: " + _storeProblem);
    store = std::make_unique<KeyValueStoreMemory>();
}

void Project::WaitForSaves()
{
    // What is saved now becomes the copy the next start falls back on.
    if (auto kept = store->Backup(); !kept)
        StorageLogger::Error(kept.ErrorMessage());
    if (auto waited = store->WaitForCommits(); !waited)
        StorageLogger::Error("saving the game failed: " + waited.ErrorMessage());
}

void Project::StartAnalytics()
{
    std::filesystem::path path = services.analyticsLog.empty()
        ? services.dataFolder / "analytics.jsonl"
        : services.analyticsLog;
    initializer._subsystemSequence = {
        [path] {
            return std::make_unique<QuillmereAnalyticsSubsystem>(
                std::make_unique<AnalyticsFileSink>(path));
        },
        [] {
            return std::make_unique<QuillmereAnalyticsSubsystem>(
                std::make_unique<AnalyticsLogSink>());
        },
    };
}

void Project::BuildScreens()
{
    if (!services.shapes)
        return;
    genericPopup = &BuildGenericPopup(
        services.scene, *services.shapes, ui, fade, popupEvent, popupCloseEvent, genericPopupState);
    adScreen = std::make_unique<DemoAdScreen>(
        services.scene, *services.shapes, services.scheduler, localization, adNetwork);
    if (services.playLevels && services.textures && services.textureCache)
        playFlow = std::make_unique<ProjectFlow>(*this);
}

void Project::Start()
{
    BuildScreens();
    StartAnalytics();
    systemsData.OnEnable();
    gameData.OnEnable();
    // After the buckets' own save on pause and quit: then wait until it is on disk, as
    // the app may be killed in the background.
    _waitOnPause = lifecycle.onPauseOnly.Subscribe([this] { WaitForSaves(); });
    _waitOnQuit = lifecycle.onQuit.Subscribe([this] { WaitForSaves(); });
    // A store that opened and loaded cleanly is worth a copy.
    if (_storeNotice.empty() && _storeProblem.empty())
        _backupAtStart = allSystemsHandled.Subscribe([this] {
            if (auto kept = store->Backup(); !kept)
                StorageLogger::Error(kept.ErrorMessage());
        });
    lifecycle.Activate();
    levelManager.StartReadingRemoteLevelCount();
    initializer.Enable();
    startSystems.Invoke();
}

} // namespace vistrel
