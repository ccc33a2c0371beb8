#pragma once
// An attempt the game closed on (killed, ended by the system, or quit in the middle of a
// level) is given up at the next start, as leaving it would have been: the level counts
// as lost and a life goes, none while lives are infinite. A mark in the saved game is
// set as each attempt starts and cleared as it ends (won, or given up through the
// out-of-time offer or the leave control), so a mark found at start-up is an attempt
// nobody ended. The player is told why a life is gone the next time the lives show.
//
//     UnfinishedAttempt unfinished({attemptRunning, lossUntold}, levelManager, lifeManager);
//     game.unfinishedAttempt = &unfinished;     // marks each attempt
//     unfinished.Settle();                      // at start-up, after LifeManager::Initialize
//     unfinished.TellOn(ui, mainState, popupEvent, scheduler);

#include "engine/core/CallbackList.h"
#include "engine/core/Scheduler.h"

namespace vistrel {

class BoolVariable;
class LevelManager;
class LifeManager;
class PopupEvent;
class UISystem;
class UIStateBase;

struct UnfinishedAttemptVariables {
    // An attempt has started and not ended.
    BoolVariable& attemptRunning;
    // A life went for an attempt the game closed on, and the player has not been told.
    BoolVariable& lossUntold;
};

class UnfinishedAttempt {
public:
    UnfinishedAttempt(
        UnfinishedAttemptVariables variables, LevelManager& levelManager, LifeManager& lifeManager);
    UnfinishedAttempt(const UnfinishedAttempt&) = delete;
    UnfinishedAttempt& operator=(const UnfinishedAttempt&) = delete;

    static constexpr const char* TitleKey = "unfinished_level_title";
    static constexpr const char* DescriptionKey = "unfinished_level_desc";

    void Started();
    void Ended();
    bool Running() const;
    // Gives up the attempt the last run left unfinished, if any: call once at start-up,
    // once the lives have counted the time the game was closed.
    void Settle();
    // Whether a life went for an unfinished attempt and the player is still to be told.
    bool LossUntold() const;
    // Tells the player with the generic popup, once, as soon as `screen` (one that shows
    // the lives) is in front with no popup over it.
    void TellOn(UISystem& ui, UIStateBase& screen, PopupEvent& popup, Scheduler& scheduler);

private:
    void TellSoon();

    BoolVariable& _attemptRunning;
    BoolVariable& _lossUntold;
    LevelManager& _levelManager;
    LifeManager& _lifeManager;
    UISystem* _ui = nullptr;
    UIStateBase* _screen = nullptr;
    PopupEvent* _popup = nullptr;
    Scheduler* _scheduler = nullptr;
    Subscription _stateChanged;
    // Told at the end of the frame, after the change of screen that allows it has settled.
    ScheduleHandle _tell;
};

} // namespace vistrel
