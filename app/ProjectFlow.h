#pragma once
// The flow part of the project configuration: the screen states, the screens (the flow's
// own and the game screen), the screen flow controller and the start-up steps, wired to
// the project's long-lived objects. It starts with the loading scene; once the systems
// are handled the main scene takes over (first-launch seeding, the game's systems, then
// the tutorial level or the main screen). Features not built yet are their "nothing to
// show" stand-ins.

#include "engine/core/CallbackList.h"
#include "engine/core/Scheduler.h"
#include "engine/io/KeyValueStore.h"
#include "framework/variables/BoolVariable.h"
#include "framework/variables/IntArrayVariable.h"
#include "game/flow/FlowLinks.h"
#include "game/flow/FlowStates.h"

#include <memory>

namespace vistrel {

class AppReview;
class FirstTimeSetup;
class FlowScreens;
class GameScreen;
class LeaveLevelScreen;
class LoadingManager;
class RatingPrompt;
class StoreReview;
class Project;
class SavedGameNotices;
class SystemsInitializer;
class UIManager;

class ProjectFlow {
public:
    explicit ProjectFlow(Project& project);
    ~ProjectFlow();
    ProjectFlow(const ProjectFlow&) = delete;
    ProjectFlow& operator=(const ProjectFlow&) = delete;

    FlowStates states;
    NoJourney journey;
    NoDailyGift dailyGift;
    WinScreenWithoutChest chest{states.winState};

    UIManager& Flow() { return *_uiManager; }
    FlowScreens& Screens() { return *_screens; }
    // The rating prompt the win screen asks for at the levels listed for it.
    RatingPrompt& Rating() { return *_rating; }
    // Null until the main scene has taken over.
    GameScreen* Screen() { return _screen.get(); }
    // The pause control and the leave-level question over the game screen; null until
    // the main scene has taken over.
    LeaveLevelScreen* LeaveLevel() { return _leaveLevel.get(); }
    // The start-up loading scene is still up.
    bool Loading() const { return _loading != nullptr; }
    // An attempt runs on the game screen, in front, and is not yet won.
    bool Playing() const;
    int AttemptsStarted() const;
    int LevelsWon() const;
    bool PlayingTutorial() const;
    // The tutorial has started and its first hint is still to come.
    bool TutorialHintPending() const;

private:
    class Attempt;

    void ActivateMainScene();
    void BuildLeaveLevel();
    // The rating prompt, its store review and what asks for it.
    void BuildReview();
    // The back key on the main screen asks whether to leave the game.
    void BuildExitQuestion();
    void StartSystems();
    // Over the first screen, what became of the saved game at start-up: progress cannot
    // be kept this run, it was restored, or (part of) it was lost.
    void TellAboutTheSavedGame();
    // Saves that start failing meanwhile.
    void TellAboutFailingSaves(CommitFailure failure);

    Project& _project;
    std::unique_ptr<Attempt> _attempt;
    // Kept with the game's data: the player went to the store's review; the levels asked at.
    BoolVariable _wasAppReviewed;
    IntArrayVariable _reviewPopupShown;
    std::unique_ptr<RatingPrompt> _rating;
    std::unique_ptr<StoreReview> _storeReview;
    std::unique_ptr<AppReview> _appReview;
    std::unique_ptr<UIManager> _uiManager;
    std::unique_ptr<FlowScreens> _screens;
    std::unique_ptr<GameScreen> _screen;
    std::unique_ptr<LeaveLevelScreen> _leaveLevel;
    std::unique_ptr<LoadingManager> _loading;
    std::unique_ptr<FirstTimeSetup> _firstTimeSetup;
    std::unique_ptr<SystemsInitializer> _systems;
    std::unique_ptr<SavedGameNotices> _savedGameNotices;
    Subscription _saveFailing;
    ScheduleHandle _endLoadingScene;
    ScheduleHandle _systemsStart;
};

} // namespace vistrel
