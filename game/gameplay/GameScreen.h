#pragma once
// The game screen: the top bar (level number, lives, countdown, the pause control's
// place, hint button) over the difference board, both laid out for the window's shape
// by the board's fitter, the attempt's controller wired to both, and the out-of-time
// popup with its "no video" and offline answers. The player's first miss that costs
// time is followed by a note on what a miss costs, once ever; any popup over the screen
// stands the countdown. It is a screen of the screen system;
// which level is loaded and what follows a win or a loss is the play flow's business,
// told through GameFlow. What it is built from and plays with comes in
// GameScreenServices, filled in by the project configuration.
//
//     GameScreen screen(services, flow, states.gameState);
//     screen.InitializeAttempt();     // after the level loaded: refresh and start over
//     states.gameState.Activate();
//     screen.RestartBoard();

#include "engine/core/CallbackList.h"
#include "engine/core/Scheduler.h"
#include "framework/events/SimpleEvent.h"
#include "framework/ui/UIStateBase.h"
#include "game/gameplay/BoardBuilder.h"
#include "game/gameplay/BoardLinks.h"
#include "game/gameplay/LevelManagerPictures.h"

#include <functional>
#include <memory>
#include <vector>

namespace vistrel {

class AdManager;
class BoolVariable;
class BackButtonSystem;
class Button;
class CanvasGroup;
class Clock;
class GameFlow;
class GameManager;
class HintManager;
class HintManagerDisplay;
class IntArrayVariable;
class IntVariable;
class LevelManager;
class LifeManager;
class LocalizationSystem;
class LocalizedTextWithKeySelection_Formatted;
class Node;
class RandomSource;
class Scene;
class Shapes;
class SoundPlayer;
class Text;
class TextureCache;
class TextureFactory;
class TimeManager;
class TimeManagerDisplay;
class TransitionBase;
class TweenEngine;
class UISystem;
class UI_LevelCompleteAnimation;

// What the game screen is built from and plays with.
struct GameScreenServices {
    Scene& scene;
    Shapes& shapes;
    TextureFactory& textures;
    TextureCache& textureCache;
    TweenEngine& tweens;
    Clock& clock;
    Scheduler& scheduler;
    UISystem& ui;
    TransitionBase& transition;
    LocalizationSystem& localization;
    // The praise words' draws, from the game's seeded chance.
    RandomSource& random;
    LevelManager& levelManager;
    TimeManager& timeManager;
    HintManager& hintManager;
    AdManager& adManager;
    LifeManager& lifeManager;
    IntVariable& timePerDifference;
    BoolVariable& showTutorial;
    IntArrayVariable& UATargetLevels;
    BoolVariable& shownFreeHintTooltip;
    // Whether the player was told what a miss costs; they are told at the first miss that
    // costs time, once ever.
    BoolVariable& toldMissCost;
    // Idle seconds before the hint button's halo pulses.
    IntVariable& hintHaloShowInterval;
    // The application going to the background (true) or coming back.
    CallbackList<bool>& applicationPause;
    // Where the screen's back controls sign up, so the back key reaches the topmost.
    BackButtonSystem& backButtons;
    // The height of the banner ad shown at the screen's foot, which the board and the
    // screen's popups keep clear of; unset: no banner.
    std::function<float()> bannerHeight = {};
    // What the screen plays its cues through; null: no sound.
    SoundPlayer* sounds = nullptr;
};

class GameScreen {
public:
    // `state` is the screen's state, kept by the flow.
    GameScreen(const GameScreenServices& services, GameFlow& flow, UIState& state);
    ~GameScreen();
    GameScreen(const GameScreen&) = delete;
    GameScreen& operator=(const GameScreen&) = delete;

    UIState& state;
    UIStatePopup revivePopup;
    UIStatePopup noAdPopup;
    // A video asked for while offline: try again, or back to whoever asked.
    UIStatePopup noInternetPopup;
    // The out-of-time popup's "give up", also taken when its timer runs out.
    std::function<void()> onGiveUp;

    // A fresh attempt at the loaded current level: the bar and the board show it, the
    // countdown starts. Opens the screen the first time.
    void StartAttempt();
    // The loading label over the screen, with the progress from 0 to 1; hidden by
    // StartAttempt or HideLoading.
    void ShowLoading(float progress);
    // A line under the bar saying the game waits for the network, or not.
    void ShowWaitingForNetwork(bool waiting);
    // The loading screen's backdrop alone, hiding the board behind a popup about a level
    // that did not load; hidden like the rest.
    void ShowLoadingBackdrop();
    void HideLoading();
    bool LoadingShown() const;
    // After StartAttempt on the first level while the tutorial is still to be shown: no
    // countdown, and after `hintDelaySeconds` the board points at its first difference.
    void StartTutorial(double hintDelaySeconds);
    // The "level complete" banner over the board, about two seconds long.
    void PlayLevelComplete();
    // The screen flow's way into an attempt at the loaded level: the bar shows it and the
    // attempt's controller starts over; the board follows in RestartBoard, or as the
    // screen opens.
    void InitializeAttempt();
    // The countdown and the board start over for the attempt, unless the screen opened
    // since InitializeAttempt (which did it).
    void RestartBoard();
    // The tutorial level runs without countdown.
    void HideCountdown();
    // The screen is open (in front, or under a popup).
    bool Shown() const;
    // The tutorial has started and its first hint is still to come.
    bool TutorialHintPending() const { return _tutorialHint.Active(); }

    GameManager& Game() { return *_game; }
    BoardView& Board() { return *_board; }
    HintManagerDisplay& HintButton() { return *_hintButton; }
    const Text& LevelLabel() const { return *_levelLabel; }
    // The top bar's place for the pause control, which is drawn on a layer of its own
    // and follows it.
    Node& PauseSlot() { return *_pauseSlot; }
    const Text& WaitingLabel() const { return *_loadingWait; }

private:
    // The hint button as the board sees it.
    class BoardHints final : public BoardHintDisplay {
    public:
        explicit BoardHints(GameScreen& screen)
            : _screen(screen)
        {
        }
        bool ShowingHint() const override;
        void OnShowHint(bool isTutorialHint) override;
        void OnMarkerPressed() override;

    private:
        GameScreen& _screen;
    };

    void BuildTopBar(Node& root);
    // Hands the bar and its slots to the board's fitter, which lays out the whole screen.
    void FitTopBar();
    // The bar's pieces back at full sight, after the level-complete banner faded them.
    void ShowBarPieces();
    void BuildLevelComplete();
    void BuildPopups();
    void BuildLoading();
    // A press of one of the screen's own buttons is heard.
    void ClickSound(Button& button);
    void GiveUp();
    // The first miss that costs time: the board says what a miss costs, for a moment.
    void TellMissCost(int seconds);
    // The note's text for a miss of `seconds`.
    void SayMissCost(int seconds);
    void HideMissNote();

    GameScreenServices _services;
    GameFlow& _flow;
    LevelManagerPictures _pictures;
    BoardHints _boardHints{*this};
    Node* _root = nullptr;
    Node* _loading = nullptr;
    Text* _loadingLabel = nullptr;
    Node* _loadingFill = nullptr;
    Node* _loadingTrack = nullptr;
    Text* _loadingWait = nullptr;
    Node* _bar = nullptr;
    Node* _pauseSlot = nullptr;
    std::vector<CanvasGroup*> _barPieces;
    Text* _levelLabel = nullptr;
    LocalizedTextWithKeySelection_Formatted* _levelText = nullptr;
    GameManager* _game = nullptr;
    HintManagerDisplay* _hintButton = nullptr;
    TimeManagerDisplay* _timeDisplay = nullptr;
    UI_LevelCompleteAnimation* _levelComplete = nullptr;
    ScheduleHandle _tutorialHint;
    std::unique_ptr<BoardView> _board;
    std::vector<Subscription> _clicks;
    // The hint stock's notification, passed on in the shape the board listens to.
    CallbackList<bool> _hintUsed;
    Subscription _hintUsedForward;
    Subscription _missWatch;
    ScheduleHandle _missNoteClose;
    SimpleEvent _reviveTimeUp;
    Subscription _reviveTimeUpHandled;
    bool _opened = false;
    bool _openedForAttempt = false;
    Subscription _screenOpened;
    Subscription _focusChanged;
};

} // namespace vistrel
