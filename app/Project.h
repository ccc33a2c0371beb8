#pragma once
// The project configuration: every long-lived object of the game built once, wired
// together and kept for the whole run. It owns the store, the framework's systems and the
// screen system; the rest comes in parts (remote configuration, levels, ads, economy,
// play, the flow's data, then the flow itself), each wired in its own file. Screens and
// scene components get their references from here. It owns no window: Program hands it
// the engine's services.

#include "app/ProjectAds.h"
#include "app/ProjectEconomy.h"
#include "app/ProjectFlowData.h"
#include "app/ProjectLevels.h"
#include "app/ProjectPlay.h"
#include "app/ProjectRemoteConfig.h"
#include "app/ProjectServices.h"
#include "engine/core/RandomSource.h"
#include "engine/io/KeyValueStore.h"
#include "framework/analytics/FiredMilestones.h"
#include "framework/events/Condition_IsFirstGame.h"
#include "framework/events/PopupEvent.h"
#include "framework/events/SimpleEvent.h"
#include "framework/localization/LocalizationSystem.h"
#include "framework/systems/BuiltInResources.h"
#include "framework/systems/QuillmereSystem.h"
#include "framework/systems/QuillmereSystemsInitializer.h"
#include "framework/ui/BackButtonSystem.h"
#include "framework/ui/TransitionBase.h"
#include "framework/ui/UISystem.h"
#include "framework/variables/Dispatcher.h"
#include "framework/variables/LanguageVariable.h"
#include "framework/variables/LifecycleEvents.h"
#include "framework/variables/QuillmereGameData.h"
#include "framework/variables/StorageSystem.h"

#include <memory>
#include <string>

namespace vistrel {

class DemoAdScreen;
class ProjectFlow;
class UIBehaviour_GenericPopup;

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
    // The saved game is read and never written this run: its file or folder cannot be
    // written, or the data folder's lock could not be taken.
    bool StoreReadOnly() const { return _storeReadOnly; }
    // Why this run writes nothing of the saved game although it may be writable (the
    // data folder's lock could not be taken); empty when it saves.
    const std::string& SavingOff() const { return services.lockProblem; }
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
    bool _storeReadOnly = false;
    // What went wrong with the saved game and what was done, for the log.
    std::string _storeNotice;

public:
    std::unique_ptr<KeyValueStore> store;
    StorageSystem storage;
    QuillmereGameData systemsData;
    QuillmereGameData gameData;
    // The milestones reported so far, so that none is reported twice.
    FiredMilestones firedMilestones;

    // Its fetch follows the load; every tuning variable below listens to it.
    ProjectRemoteConfig remote;

    LanguageVariable language;
    Condition_IsFirstGame firstGame;
    LocalizationSystem localization;

    // The parts, each built and wired in its own file, in the order they depend on one
    // another.
    ProjectLevels levels;
    ProjectAds ads;
    ProjectEconomy economy;
    ProjectPlay play;
    ProjectFlowData flowData;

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

    Subscription _waitOnPause;
    Subscription _waitOnQuit;
    Subscription _backupAtStart;
    Subscription _initializeLives;
};

} // namespace vistrel
