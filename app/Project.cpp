#include "app/Project.h"

#include "app/ProjectFlow.h"
#include "app/ProjectParts.h"
#include "game/ads/DemoAdScreen.h"
#include "game/presentation/GenericPopupView.h"

#include "engine/io/KeyValueStoreMemory.h"
#include "engine/io/KeyValueStoreSqlite.h"
#include "engine/platform/PlatformLog.h"
#include "engine/platform/PlatformName.h"
#include "framework/analytics/AnalyticsFileSink.h"
#include "framework/analytics/AnalyticsLogSink.h"
#include "framework/analytics/CustomAnalyticsShortcuts.h"
#include "framework/analytics/Facade.h"
#include "framework/analytics/MilestoneSubsystem.h"
#include "framework/analytics/QuillmereAnalyticsSubsystem.h"
#include "framework/logging/ChannelLogger.h"
#include "framework/logging/LoggersDispatcher.h"
#include "framework/logging/LoggersSettings.h"

namespace vistrel {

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
    , firedMilestones(dispatcher, "PlayerData_FiredMilestones", FiredMilestonesTemplate{})
    , remote(services.http, *store, dispatcher, context)
    , language(dispatcher, "Language", SystemLanguage::English)
    , localization(context, language, Culture::Device(), services.assetsFolder / "localization")
    , levels(services, dispatcher, context)
    , ads(services, dispatcher, context, remote.configurables)
    , economy(dispatcher, remote.configurables, services.scheduler, services.clock,
          levels.levelManager, ads.adManager)
    , play(dispatcher, remote.configurables, services.scheduler, levels.levelManager,
          economy.lifeManager)
    , flowData(dispatcher, remote.configurables)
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
    if (!SavingOff().empty())
        VistrelLogger::Error("this run does not save, as " + SavingOff());
    else if (_storeReadOnly)
        VistrelLogger::Error("the saved game can be read but not written; this run is not saved");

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
    KeepAndEnable(gameData, {&firedMilestones});
    remote.Wire(services.remoteConfig, storage);
    levels.Wire(services, gameData, storage, random);
    economy.Wire(gameData, storage, allSystemsHandled, lifecycle);
    // The lives that came back while the game was closed count once the saved game (and
    // with it the stamp) is in, before the first level starts; then an attempt the last
    // run closed on is given up. With the screens, the game's systems start does it.
    _initializeLives = allSystemsHandled.Subscribe([this] {
        if (!playFlow) {
            economy.lifeManager.Initialize();
            play.unfinishedAttempt.Settle();
        }
        _initializeLives.Unsubscribe();
    });
    play.Wire(gameData, levels.levelManager);
    ads.Wire(services, resources, gameData, storage, remote.remoteConfig, lifecycle.onPause,
        levels.currentLevel, popupEvent);
    flowData.Wire(gameData);
    firstGame._storageSystem = &storage;
    localization._firstGame = &firstGame;
    localization.dependencies = {{&storage}};
    ui.dependencies = {{&storage}};
    initializer._sequence.systemsToInitialize = {{&storage}, {&remote.remoteConfig},
        {&localization}, {&levels.assetManagement}, {&ui}, {&ads.adsSystem}, {&backButtons}};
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

void Project::OpenStore()
{
    std::error_code error;
    if (SavingOff().empty())
        std::filesystem::create_directories(services.dataFolder, error);
    // Saves commit on the store's own thread, so a found difference (which saves a
    // record of several MB) costs the frame well under a millisecond. Going to the
    // background or quitting waits for them (see the constructor).
    // A copy of the store, kept at every clean start of a saved game, at every pause and
    // at quit (closing the window, or the last frame of --frames), stands in for a
    // file that is lost or damaged.
    // Without the data folder's lock another copy of the game may be writing the store:
    // this one reads it and leaves every file as it is.
    KeyValueStoreSqlite::Options options{KeyValueStoreSqlite::CommitMode::InBackground,
        KeyValueStoreSqlite::BackupCopy::Kept,
        SavingOff().empty() ? KeyValueStoreSqlite::Access::ReadWrite
                            : KeyValueStoreSqlite::Access::ReadOnly,
        services.storeDiskRoom};
    auto opened = KeyValueStoreSqlite::Open(services.dataFolder / "vistrel.db", options);
    if (opened) {
        _storeNotice = opened->problem;
        _storeRestored = !opened->restoredFrom.empty();
        _storeReset = !_storeNotice.empty() && !_storeRestored;
        _storeReadOnly = opened->readOnly;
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
        [this] { return std::make_unique<MilestoneSubsystem>(firedMilestones); },
    };
}

void Project::BuildScreens()
{
    if (!services.shapes)
        return;
    // The banner's screen comes next; the popup asks it each frame.
    genericPopup = &BuildGenericPopup(services.scene, *services.shapes, ui, fade, popupEvent,
        popupCloseEvent, genericPopupState, &backButtons,
        [this] { return adScreen ? adScreen->ShownBannerHeight() : 0.0f; });
    adScreen = std::make_unique<DemoAdScreen>(
        services.scene, *services.shapes, services.scheduler, localization, ads.adNetwork);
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
    // A store that opened cleanly and held a saved game is worth a copy. A first start's
    // holds no progress yet: copied, a later loss would bring back a fresh game and call
    // it the player's restored one. Nor is a load that met damaged values clean: the
    // copy holds what they should have been.
    if (_storeNotice.empty() && _storeProblem.empty() && !_storeReadOnly)
        _backupAtStart = allSystemsHandled.Subscribe([this] {
            if (!storage.loaded() || !storage.LoadedClean())
                return;
            if (auto kept = store->Backup(); !kept)
                StorageLogger::Error(kept.ErrorMessage());
        });
    lifecycle.Activate();
    levels.levelManager.StartReadingRemoteLevelCount();
    initializer.Enable();
    startSystems.Invoke();
}

} // namespace vistrel
