#pragma once
// The screen flow around a level: play from the main screen, the loading screen, the
// attempt, the win chain (level-complete animation, then the journey, the daily gift or
// the win screen), the failure screens and their retries, the hint shop now and then and
// the rating prompt. It draws nothing: it moves between screen states and calls the
// attempt and the features through the links it is given.
//
//     UIManager flow(links);
//     flow.OnPlayButtonPressed();        // the main screen's play control

#include "engine/core/CallbackList.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "game/flow/FlowLinks.h"
#include "game/gameplay/BoardLinks.h"
#include "game/gameplay/GameManagerLinks.h"

#include <functional>

namespace vistrel {

class AdManager;
class BoolVariable;
class IntVariable;
class LifeManager;
class LocalizationSystem;
class PopupEvent;
class SimpleEvent;
class UISystem;
class UIState;
class UIStateBase;
class UIStatePopup;

// Everything the flow works with, set in the project configuration.
struct UIManagerLinks {
    UISystem& uiSystem;
    Scheduler& scheduler;
    FlowAttempt& game;
    LifeManager& lifeManager;
    AdManager& adManager;
    JourneyFlow& journeyManager;
    DailyGiftFlow& giftRewardManager;
    ChestScreens& progressionChestManager;
    AppReviewFlow& appReviewSystem;
    UIState& mainState;
    UIState& gameState;
    UIState& loadingState;
    UIStatePopup& journeyState;
    UIStatePopup& winState;
    UIStatePopup& levelFailedState;
    UIStatePopup& noLivesState;
    UIStatePopup& lifeRefillState;
    UIStatePopup& noConnectionState;
    UIStatePopup& shopHintsOnly;
    UIStatePopup& supportPopup;
    BoolVariable& journeyActive;
    IntVariable& currentLevel;
    IntVariable& hintsPopupFrequency;
    IntVariable& hintsCounter;
    IntVariable& dailyGiftLevelsShow;
    IntVariable& secondsBeforeTutoStarts;
    SimpleEvent& onAppReviewWillShow;
    // The daily gift's screen; null while there is none.
    UIStateBase* dailyGiftState = nullptr;
    // Optional: the error popup and the texts it shows.
    PopupEvent* genericPopup = nullptr;
    LocalizationSystem* localization = nullptr;
    // Whether the device is online, for the load-failure report; unset: it is.
    std::function<bool()> hasInternet = {};
    // The end-of-level interstitial, `delay` seconds from now; unset: none.
    std::function<void(double delay)> showEndInterstitial = {};
    // The journey screen's skip control shown or hidden; unset: there is none.
    std::function<void(bool shown)> showJourneyTapToSkip = {};
};

class UIManager final : public GameFlow, public BoardScreenFlow {
public:
    explicit UIManager(UIManagerLinks links);
    ~UIManager() override;
    UIManager(const UIManager&) = delete;
    UIManager& operator=(const UIManager&) = delete;

    // Seconds the level-complete animation plays before the screens after a win.
    static constexpr double WinChainDelay = 1.75;
    // Seconds between the loaded level and its attempt when the loading screen shows.
    static constexpr double AnimationDelay = 0.25;
    // Seconds between the main screen and the no-connection popup after a failed fetch.
    static constexpr double NoConnectionDelay = 1;
    static constexpr double JourneySkipDelay = 1;

    void OnPlayButtonPressed();
    // Loads the current level and starts its attempt; ends with an error when the level
    // could not be read (after showing the error popup).
    Task<void> LoadLevel(bool hasAnimationDelay);
    void LevelInitialization();
    Task<void> StartTutorial();
    void Win(bool wonOnFirstTry) override;
    void NextStateAfterJourney();
    void NextStateAfterDailyGift();
    void LevelFailed();
    void TryAgain();
    void RefillAndRetry();
    void ShowHintShop() override;
    Task<void> ShowReviewBeforeGameStart();
    void ShowReviewBeforeMain();
    Task<void> ReviewClose();
    void OpenFeedbackSupport();
    Task<void> ResetLevelUI();
    void ShowMainState();
    void ClosePopus();
    void ClosePopups() override { ClosePopus(); }
    bool IsGameplayActive() const;
    bool IsLevelWinScreenActive() const;

    // The daily gift may follow this win.
    bool CanOfferDailyGift() const;
    bool WonOnFirstTry() const { return wonOnFirstTry; }
    // Attempts started since launch (a level's start or a retry).
    int AttemptsStarted() const { return _attempts; }
    int LevelsWon() const { return _wins; }
    // The level being played was opened as the tutorial.
    bool PlayingTutorial() const { return _tutorial; }
    // The tutorial level is open and its first hint is still to come.
    bool TutorialHintPending() const { return _tutorialHint.Active(); }

private:
    void AfterWinAnimation();
    void ShowDailyGift();
    void EndInterstitial(double delay);
    void StartAttemptAgain();
    // Says how many lives the refill gave; its button goes on into the level again when
    // `retry`, else it only closes.
    void ConfirmRefill(bool retry);

    UIManagerLinks _links;
    bool _dailyGiftShown = true;
    bool _startGameAfterRewiewClose = false;
    bool _goToMainAfterReviewClose = false;
    bool _appReviewShown = false;
    bool wonOnFirstTry = false;
    bool _tutorial = false;
    int _attempts = 0;
    int _wins = 0;
    Subscription _reviewWillShow;
    ScheduleHandle _winChain;
    ScheduleHandle _noConnection;
    ScheduleHandle _tutorialHint;
    ScheduleHandle _skipControl;
    ScheduleHandle _review;
};

} // namespace vistrel
