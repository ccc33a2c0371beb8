#pragma once
// Runs one attempt at the current level: the countdown's budget (seconds per difference),
// the charge for a wrong tap, the single win, the loss when no whole second is left and
// the rewarded-ad revive offered at every time-out, each step reported to analytics. It
// keeps no level data: counters live in LevelManager, the countdown in TimeManager, and
// which screen follows a win or a loss is the screen flow's business.
//
//     auto& game = screen.AddComponent<GameManager>(assets);
//     game.uiManager = &flow;  game.reviveScreen = &revivePopup;  ...
//     game.Initialize();                  // a fresh attempt
//     BuildBoard(screen, {..., game, ...});

#include "engine/core/CallbackList.h"
#include "engine/core/Vector2.h"
#include "framework/ui/UIBehaviour_Component.h"
#include "game/gameplay/BoardLinks.h"

#include <functional>
#include <memory>
#include <string>

namespace vistrel {

class AdManager;
class BoolVariable;
class ChestProgress;
class GameFlow;
class HintManager;
class HintManagerDisplay;
class IntArrayVariable;
class IntVariable;
class LevelManager;
class Mistake;
class RectTransform;
class TimeManager;
class UIStateBase;
class UnfinishedAttempt;

// The long-lived objects an attempt works on, set in the project configuration.
struct GameManagerAssets {
    TimeManager& timeManager;
    LevelManager& levelManager;
    HintManager& hintManager;
    AdManager& adManager;
    // Seconds of countdown per difference of the level.
    IntVariable& timePerDifference;
    // Persistent: the tutorial is still to be shown; cleared by every win.
    BoolVariable& showTutorial;
    // Level numbers whose win is also a marketing milestone.
    IntArrayVariable& UATargetLevels;
};

class GameManager final : public UIBehaviour_Component, public BoardGameLink {
public:
    GameManager(Node& node, const GameManagerAssets& assets);
    ~GameManager() override;

    TimeManager& timeManager;
    LevelManager& levelManager;
    HintManager& hintManager;
    AdManager& adManager;
    IntVariable& timePerDifference;
    BoolVariable& showTutorial;
    IntArrayVariable& UATargetLevels;

    // Set by whoever builds the game screen; each may stay unset (nothing happens).
    GameFlow* uiManager = nullptr;
    ChestProgress* progressionChestManager = nullptr;
    // The mistake mark, parked off screen between mistakes, and what shows it.
    RectTransform* errorDisplay = nullptr;
    Mistake* errorScript = nullptr;
    // The out-of-time popup that offers the revive.
    UIStateBase* reviveScreen = nullptr;
    HintManagerDisplay* hintManagerDisplay = nullptr;
    std::function<void()> screenSound;
    std::function<void()> winSound;
    // The device's medium-impact haptic, played on a mistake.
    std::function<void()> mistakeHaptic;
    // Marks each attempt in the saved game from its start to its end, so that one the game
    // closed on is given up at the next start.
    UnfinishedAttempt* unfinishedAttempt = nullptr;

    // What the project gives timePerDifference until the remote value replaces it.
    static constexpr int DefaultTimePerDifference = 30;
    static constexpr int MistakePenalty = 10;
    static constexpr int BonusTime = 60;
    static constexpr Vector2 ParkedErrorPosition{10000, 10000};
    static constexpr const char* ReviveAdPlacement = "gameplay_out_of_time";

    // A fresh attempt at the current level.
    void Initialize();
    // Starts the countdown; after a time-out, offers the revive instead. The revive
    // popup's "continue with an ad" control calls this.
    void StartGame();
    // Enters the lost state; the revive popup opens once per time-out.
    void LoseGame();
    // Loses the attempt when no whole second remains. Both arguments are ignored.
    void GameStatusCheck(bool mistake, int secondsRemoved);
    // The level was failed for good (the screen flow, after the revive was let go).
    void LevelLost();
    // The attempt is played without a countdown (the tutorial level): nothing can lose it,
    // so the game closing in it gives nothing up.
    void PlayWithoutCountdown();
    // The level's quit control.
    void OnLevelQuit();
    // A level event with the attempt's full parameter set, time committed first.
    void LogEvent(const std::string& eventName);
    // The game screen is shown.
    bool IsLevelActive() const;
    // The app went to (true) or came back from (false) the background.
    void OnApplicationPause(bool pause);
    // OnApplicationPause hears the app's pause notifications (true: to the background)
    // from now on, while this component lives.
    void ListenToApplicationPause(CallbackList<bool>& pauseChanged);

    // ---- What the board calls -------------------------------------------------------
    void OnAllDifferencesFound() override;
    void WinGame() override;
    void DisplayError(Vector2 screenPoint) override;
    bool LevelLostScreenShown() const override { return _levelLostScreen; }
    bool LevelWonScreenShown() const { return _levelWon; }

private:
    void OfferRevive();
    void Revive();

    bool _alreadyLost = false;
    bool _reviveScreenShown = false;
    bool _levelWon = false;
    bool _levelLostScreen = false;
    Subscription _timeUpdated;
    Subscription _applicationPause;
    // Ad answers may come after this component is gone; they check this first.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace vistrel
