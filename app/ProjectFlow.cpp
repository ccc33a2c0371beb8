/*
 * Builds the screens and managers of the running game on top of an already wired Project and
 * passes control between them from the loading scene on. The constructor makes what can exist
 * before the framework is ready, ending with the loading manager, whose callback builds the game
 * screen and then starts the first-time setup; that setup in turn calls back to start the systems
 * and tell the player about the saved game. The UI manager talks to the level being played through
 * the Attempt adapter, which has no screen until that callback has run. Much of the wiring is
 * lambdas and raw pointers into Project, so Project's parts have to outlive this object.
 */
#include "app/ProjectFlow.h"

#include "app/Project.h"
#include "engine/scene/EventSystem.h"
#include "game/ads/DemoAdScreen.h"
#include "game/flow/AppReview.h"
#include "game/flow/FirstTimeSetup.h"
#include "game/flow/FlowScreens.h"
#include "game/flow/LeaveLevelScreen.h"
#include "game/flow/LoadingManager.h"
#include "game/flow/MainMenuBackButton.h"
#include "game/flow/RatingPrompt.h"
#include "game/flow/SavedGameNotices.h"
#include "game/flow/StoreReview.h"
#include "game/flow/SystemsInitializer.h"
#include "game/flow/UIManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameScreen.h"
#include "game/gameplay/LevelUI.h"
#include "game/gameplay/TimeManagerDisplay.h"
#include "game/presentation/SoundPlayer.h"

#include <algorithm>

namespace vistrel {

namespace {

// Gives the screens a way to ask for the banner's height at any moment instead of a fixed number.
// The pointer is captured raw, which holds because Project declares the ad screen before the flow
// and so destroys it after.
std::function<float()> BannerHeight(DemoAdScreen* adScreen)
{
    // Without an ad screen the function itself is empty, so a caller has to test it before
    // calling.
    if (!adScreen)
        return {};
    return [adScreen] { return adScreen->ShownBannerHeight(); };
}

} // namespace

// The attempt as the flow sees it: the game screen's controller, board and countdown,
// and the level manager's loading.
class ProjectFlow::Attempt final : public FlowAttempt {
public:
    explicit Attempt(Project& project)
        : _project(project)
    {
    }
    // Null until ActivateMainScene has built the game screen. Of the methods below that use it,
    // only IsLevelActive tests for that; the others may be called only once the screen is set.
    GameScreen* screen = nullptr;

    Task<bool> ResetLevelData() override { return _project.levels.levelManager.ResetLevelData(); }
    void Initialize() override { screen->InitializeAttempt(); }
    void LevelLost() override { screen->Game().LevelLost(); }
    // Answers false, rather than failing, while the game screen does not exist yet, so the flow
    // can ask during loading.
    bool IsLevelActive() const override { return screen && screen->Shown(); }
    void Activated() override { screen->RestartBoard(); }
    void HideCountdown() override { screen->HideCountdown(); }
    void TrackTutorialStep(const std::string& id) override
    {
        screen->Board().levelUI.TrackTutorialStep(id);
    }
    void ShowTutorialHint() override { screen->Board().levelUI.ShowTutorialHint(); }
    void EnableInput() override { _project.services.scene.Events().SetEnabled(true); }
    void PlayLevelComplete() override { screen->PlayLevelComplete(); }
    int CurrentFoundDifferenceCount() const override
    {
        return _project.levels.levelManager.CurrentFoundDifferenceCount();
    }
    int DifferenceCount() const override { return _project.levels.levelManager.DifferenceCount(); }

private:
    Project& _project;
};

// The order of construction matters: the review objects come before the UI manager, which takes a
// reference to AppReview, and the UI manager before the screens, which take a reference to it. The
// project's ad screen must already be set, since its pointer is read here once, and a renderer is
// required because the shapes and the texture cache are dereferenced.
ProjectFlow::ProjectFlow(Project& project)
    : states(project.ui)
    , _project(project)
    , _attempt(std::make_unique<Attempt>(project))
    , _wasAppReviewed(project.dispatcher, "PlayerData_WasAppReviewed", false)
    , _reviewPopupShown(project.dispatcher, "PlayerData_ReviewPopupShown", {})
{
    ProjectServices& services = project.services;
    _savedGameNotices = std::make_unique<SavedGameNotices>(
        services.scheduler, project.ui, project.popupEvent, project.genericPopupState);
    // True while the loading screen is the last screen opened or an ad is showing, so that a
    // notice about the saved game does not come up over either. Without an ad screen only the
    // loading screen counts.
    _savedGameNotices->holdBack = [this, ads = project.adScreen.get()] {
        return _project.ui.LastScreen() == &states.loadingState || (ads && ads->AdShown());
    };
    // Subscribed after the notices are built, because the handler tells them directly.
    _saveFailing = project.storage.onSaveFailing.Subscribe(
        [this](CommitFailure failure) { TellAboutFailingSaves(failure); });
    BuildReview();
    _uiManager = std::make_unique<UIManager>(UIManagerLinks{project.ui, services.scheduler,
        *_attempt, project.economy.lifeManager, project.ads.adManager, journey, dailyGift, chest,
        *_appReview, states.mainState, states.gameState, states.loadingState, states.journeyState,
        states.winState, states.levelFailedState, states.noLivesState, states.lifeRefillState,
        states.noConnectionState, states.shopHintsOnly, states.supportPopup,
        project.flowData.journeyActive, project.levels.currentLevel,
        project.flowData.hintsPopupFrequency, project.flowData.hintsCounter,
        project.flowData.dailyGiftLevelsShow, project.play.secondsBeforeTutoStarts,
        project.flowData.onAppReviewWillShow, nullptr, &project.popupEvent, &project.localization,
        [&project] { return project.ads.adNetwork.Reachable(); },
        [&project](double delay) {
            project.ads.adManager.ShowEndInterstitial(static_cast<float>(delay));
        }});

    // Stays an empty function when the run has no sound player; the screens then receive no click
    // sound.
    std::function<void()> click;
    if (SoundPlayer* sounds = services.sounds)
        click = [sounds] { sounds->Play(ToneCue::Click); };
    _screens = std::make_unique<FlowScreens>(
        FlowScreenServices{services.scene, *services.shapes, *services.textureCache,
            services.tweens, services.scheduler, project.ui, project.fade, project.localization,
            project.economy.lifeManager, project.economy.hintManager, project.levels.levelManager,
            project.levels.currentLevel, project.flowData.reviewLevels, std::move(click),
            &project.backButtons, BannerHeight(project.adScreen.get())},
        states, *_uiManager);
    BuildExitQuestion();

    // Only built here. Its callback reaches StartSystems, which needs the systems object made
    // further down; that works because the setup is started later, from ActivateMainScene.
    _firstTimeSetup = std::make_unique<FirstTimeSetup>(
        FirstTimeSetupLinks{project.flowData.firstLaunch, journey, project.levels.currentLevel,
            project.economy.hintStockStart, project.economy.hintManager, [this] { StartSystems(); },
            [&project] { return !project.firstGame.IsValid(); }});
    UnfinishedAttempt& unfinished = project.play.unfinishedAttempt;
    SystemsInitializerLinks systems{project.economy.lifeManager, journey, *_uiManager,
        project.play.showTutorial, project.levels.currentLevel, states.mainState};
    // Captures a reference to a member of Project, not to a local, so it stays valid after this
    // constructor returns.
    systems.settleUnfinishedAttempt = [&unfinished] { unfinished.Settle(); };
    _systems = std::make_unique<SystemsInitializer>(std::move(systems));
    // The main screen shows the lives: a life that went for an attempt the game closed on
    // is explained there.
    unfinished.TellOn(project.ui, states.mainState, project.popupEvent, services.scheduler);

    // The loading scene wakes up with the program, before the framework starts.
    _screens->ShowLoadingScene(true);
    FlowScreens* screens = _screens.get();
    _loading = std::make_unique<LoadingManager>(LoadingManagerLinks{services.scheduler,
        services.tweens, services.clock, project.flowData.retentionTime,
        project.flowData.retentionDays, project.allSystemsHandled,
        [screens](float progress) { screens->SetLoadingSceneProgress(progress); },
        [this] { ActivateMainScene(); }, [&project] { return project.AllSystemsReady(); }});
    // Comes last because the loading manager ends in ActivateMainScene, which uses the screens,
    // the UI manager and the first-time setup made above.
    _loading->Start();
}

// Project declares its game data before the flow, so that data is still alive here and would
// otherwise keep pointers to two destroyed variables. The list has to match the one BuildReview
// adds.
ProjectFlow::~ProjectFlow()
{
    // The game's data outlives this part of the project: it forgets these.
    for (PersistentVariable* variable :
        std::initializer_list<PersistentVariable*>{&_wasAppReviewed, &_reviewPopupShown})
        std::erase(_project.gameData.dataVariables, variable);
}

// Runs before the UI manager exists. The close callback below reads that member only when a popup
// closes, by which time the constructor has filled it.
void ProjectFlow::BuildReview()
{
    Project& project = _project;
    ProjectServices& services = project.services;
    for (PersistentVariable* variable :
        std::initializer_list<PersistentVariable*>{&_wasAppReviewed, &_reviewPopupShown}) {
        project.gameData.Add(*variable);
        variable->OnEnable();
    }
    _rating = std::make_unique<RatingPrompt>(RatingPromptParts{services.scene, *services.shapes,
        services.textureCache, project.ui, project.fade, project.localization, project.backButtons,
        BannerHeight(project.adScreen.get())});
    if (SoundPlayer* sounds = services.sounds)
        _rating->clickSound = [sounds] { sounds->Play(ToneCue::Click); };
    // Either popup's close continues where the win screen was going: the next level or
    // home. No support form yet, so the feedback popup offers no "write to us".
    _rating->onClose
        = [this] { _project.services.scheduler.Start(_uiManager->ReviewClose()).Detach(); };
    // Without a URL service the store review stays null, and AppReview is handed that null
    // pointer. It has to be settled before AppReview is built, which takes the raw pointer once.
    if (services.urls)
        _storeReview = std::make_unique<StoreReview>(*services.urls, project.resources);
    // The level asking is the one just won: the level number has moved on already.
    IntVariable* level = &project.levels.currentLevel;
    // With the current level at 11 after a win, the callback answers 10, the level the review
    // rules are to judge. It reads the variable on each call, so it follows the player's progress.
    _appReview = std::make_unique<AppReview>(AppReviewLinks{*_rating, _storeReview.get(),
        project.flowData.reviewLevels, [level] { return level->Value() - 1; },
        project.flowData.onAppReviewWillShow, _wasAppReviewed, _reviewPopupShown});
}

// Called by the loading manager when loading is over. It builds the game screen, connects it to
// the attempt and the UI manager, swaps the loading scene away and only then lets the first-time
// setup run.
void ProjectFlow::ActivateMainScene()
{
    // Built now, so its texts come from the loaded language.
    Project& project = _project;
    ProjectServices& services = project.services;
    _screen = std::make_unique<GameScreen>(
        GameScreenServices{services.scene, *services.shapes, *services.textures,
            *services.textureCache, services.tweens, services.clock, services.scheduler, project.ui,
            project.fade, project.localization, project.random, project.levels.levelManager,
            project.play.timeManager, project.economy.hintManager, project.ads.adManager,
            project.economy.lifeManager, project.play.timePerDifference, project.play.showTutorial,
            project.play.UATargetLevels, project.economy.shownFreeHintTooltip,
            project.play.toldMissCost, project.economy.hintHaloShowInterval,
            project.lifecycle.onPause, project.backButtons, BannerHeight(project.adScreen.get()),
            services.sounds},
        *_uiManager, states.gameState);
    // From here on the UI manager's calls through the attempt reach a real screen; this must
    // precede the setup's start below, which can set the flow going.
    _attempt->screen = _screen.get();
    _screen->Game().unfinishedAttempt = &project.play.unfinishedAttempt;
    // A given-up level is one of the interstitial placements the rules switch on or off.
    _screen->onGiveUp = [this] {
        // The level is failed in the flow first and the interstitial asked for afterwards.
        _uiManager->LevelFailed();
        _project.ads.adManager.ShowGiveUpInterstitial(0);
    };
    _screen->Board().levelUI.uiManager = _uiManager.get();
    // Needs the game screen built above: it takes that screen's pause slot and its state.
    BuildLeaveLevel();
    _screens->ShowLoadingScene(false);
    // The loading scene's routine is what called this: it goes once that has returned.
    _endLoadingScene = _project.services.scheduler.AtEndOfFrame([this] { _loading.reset(); });
    // Last, because it may lead straight to StartSystems, and the systems may then open the main
    // or the game screen.
    _firstTimeSetup->Start();
}

void ProjectFlow::BuildLeaveLevel()
{
    ProjectServices& services = _project.services;
    _leaveLevel = std::make_unique<LeaveLevelScreen>(
        LeaveLevelParts{services.scene, *services.shapes, *services.textureCache, _project.ui,
            _project.fade, _project.localization, _project.economy.lifeManager,
            _project.play.timeManager, _project.backButtons, &_screen->PauseSlot(),
            BannerHeight(_project.adScreen.get())},
        _screen->state);
    if (SoundPlayer* sounds = services.sounds)
        _leaveLevel->clickSound = [sounds] { sounds->Play(ToneCue::Click); };
    // Asked through Playing at the time of use, so an open popup or a finished level counts as not
    // active.
    _leaveLevel->levelActive = [this] { return Playing(); };
    // Leaving gives the attempt up: reported, marked lost, a life taken (none while lives
    // are infinite), and back to the main screen.
    _leaveLevel->onLeave = [this] {
        _screen->Game().OnLevelQuit();
        _screen->Game().LevelLost();
        // Over for good: the level left behind must not run out under the main screen.
        _project.play.timeManager.Stop();
        _project.economy.lifeManager.RemoveLives(1);
        _uiManager->ClosePopus();
        _uiManager->ShowMainState();
    };
}

void ProjectFlow::BuildExitQuestion()
{
    // The main screen's node is looked up by name in the scene; if there is none, no exit question
    // is installed and the rest of the flow goes on without it.
    Node* root = _project.services.scene.Find("MainScreen");
    if (!root)
        return;
    auto& exit = root->AddComponent<MainMenuBackButton>(_project.ui, _project.dispatcher);
    exit.mainState = &states.mainState;
    exit.genericPopup = &_project.popupEvent;
    exit.localization = &_project.localization;
    exit.quit = [this] { _project.services.appLifecycle.RequestQuit(); };
}

// Reached through the first-time setup's callback. The requested level is written before the
// systems start, so that they read it and not the seeded one.
void ProjectFlow::StartSystems()
{
    // A level asked for at launch stands, the first launch's seeding notwithstanding.
    if (_project.services.level)
        _project.levels.currentLevel.SetValue(*_project.services.level);
    _systemsStart = _project.services.scheduler.Start(_systems->Start());
    TellAboutTheSavedGame();
}

void ProjectFlow::TellAboutTheSavedGame()
{
    using Notice = SavedGameNotices::Notice;
    // The first chain tells at most one notice, the most serious cause first: a store that cannot
    // be opened hides the reset and restored ones. Read-only and damaged values are judged
    // separately, so one start can tell, for example, Restored, ReadOnly and PartlyRestored
    // together.
    SavedGameNotices& notices = *_savedGameNotices;
    if (!_project.SavingOff().empty())
        notices.Tell(Notice::NotAlone);
    else if (!_project.StoreProblem().empty())
        notices.Tell(Notice::CannotOpen);
    else if (_project.StoreWasReset())
        notices.Tell(Notice::StartedAfresh);
    else if (_project.StoreWasRestored())
        notices.Tell(Notice::Restored);
    // A run without the data folder's lock also counts as read-only; the second test keeps it from
    // being told twice about the same cause.
    if (_project.StoreReadOnly() && _project.SavingOff().empty())
        notices.Tell(Notice::ReadOnly);
    const std::vector<DamagedValue> damaged = _project.storage.DamagedValues();
    // One value with no copy to fall back on decides the wording: of three damaged values with two
    // taken from the copy, the notice is PartlyLost. PartlyRestored needs every damaged value to
    // have come from the copy.
    if (std::ranges::any_of(damaged, [](const DamagedValue& value) { return !value.fromCopy; }))
        notices.Tell(Notice::PartlyLost);
    else if (!damaged.empty())
        notices.Tell(Notice::PartlyRestored);
    notices.Start();
}

void ProjectFlow::TellAboutFailingSaves(CommitFailure failure)
{
    using Notice = SavedGameNotices::Notice;
    // A run that may not write was told so already, and its saves fail as read-only.
    if (!_project.SavingOff().empty())
        return;
    // Each kind of failure has its own notice, since the player can act on them differently; None
    // tells nothing.
    switch (failure) {
    case CommitFailure::DiskFull:
        _savedGameNotices->Tell(Notice::DiskFull);
        break;
    case CommitFailure::ReadOnly:
        _savedGameNotices->Tell(Notice::ReadOnly);
        break;
    case CommitFailure::Other:
        _savedGameNotices->Tell(Notice::SavingFails);
        break;
    case CommitFailure::None:
        break;
    }
}

bool ProjectFlow::Playing() const
{
    // The screen is missing until loading ends, and a won level may still have its game screen
    // shown, so both are ruled out before the UI state is looked at.
    if (!_screen || !_screen->Shown() || _screen->Game().LevelWonScreenShown())
        return false;
    // The game screen is the last screen opened, with no popup over it.
    const UIStateBase* current = _project.ui.CurrentState();
    // The current state may be a popup while the last screen is still the game screen. The empty
    // popup stands for no popup and counts as playing; with the generic popup open the answer is
    // false.
    return _project.ui.LastScreen() == &states.gameState
        && (current == &states.gameState || current == _project.ui.EmptyPopup());
}

int ProjectFlow::AttemptsStarted() const
{
    // This and the three queries below need no null test: the UI manager is built in the
    // constructor, unlike the game screen.
    return _uiManager->AttemptsStarted();
}

int ProjectFlow::LevelsWon() const
{
    return _uiManager->LevelsWon();
}

bool ProjectFlow::PlayingTutorial() const
{
    return _uiManager->PlayingTutorial();
}

bool ProjectFlow::TutorialHintPending() const
{
    return _uiManager->TutorialHintPending();
}

} // namespace vistrel
