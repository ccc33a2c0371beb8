/*
 * Keeps two marks, one for a running attempt and one for a lost life the player has not heard of,
 * and turns the first into the second at start-up. Settle may run before TellOn: the second mark
 * then waits until there is a screen to tell it on.
 */
#include "game/gameplay/UnfinishedAttempt.h"

#include "framework/events/PopupEvent.h"
#include "framework/logging/ChannelLogger.h"
#include "framework/ui/UISystem.h"
#include "framework/variables/BoolVariable.h"
#include "game/economy/lives/LifeManager.h"
#include "game/levels/LevelManager.h"

namespace vistrel {

UnfinishedAttempt::UnfinishedAttempt(
    UnfinishedAttemptVariables variables, LevelManager& levelManager, LifeManager& lifeManager)
    : _attemptRunning(variables.attemptRunning)
    , _lossUntold(variables.lossUntold)
    , _levelManager(levelManager)
    , _lifeManager(lifeManager)
{
}

void UnfinishedAttempt::Started()
{
    _attemptRunning.SetValue(true);
}

void UnfinishedAttempt::Ended()
{
    if (_attemptRunning.Value())
        _attemptRunning.SetValue(false);
}

bool UnfinishedAttempt::Running() const
{
    return _attemptRunning.Value();
}

bool UnfinishedAttempt::LossUntold() const
{
    return _lossUntold.Value();
}

void UnfinishedAttempt::Settle()
{
    if (!_attemptRunning.Value())
        return;
    _attemptRunning.SetValue(false);
    VistrelLogger::Warn("the game closed during an attempt at level "
        + std::to_string(_levelManager.CurrentLevelID()) + ": it counts as given up");
    // As the leave control does: the level is lost (a later win is not a first try) and a
    // life goes, none while lives are infinite.
    _levelManager.LevelLost();
    const int before = _lifeManager.lives.Value();
    _lifeManager.RemoveLives(1);
    // The mark is set only if the count really fell: 3 to 2 needs explaining, a count that stayed
    // the same does not.
    if (_lifeManager.lives.Value() < before)
        _lossUntold.SetValue(true);
    TellSoon();
}

void UnfinishedAttempt::TellOn(
    UISystem& ui, UIStateBase& screen, PopupEvent& popup, Scheduler& scheduler)
{
    _ui = &ui;
    _screen = &screen;
    _popup = &popup;
    _scheduler = &scheduler;
    _stateChanged = ui.onStateChanged.Subscribe([this](UIStateBase*, bool) { TellSoon(); });
    // The screen may already be in front, and then no state change would come to start the
    // message.
    TellSoon();
}

void UnfinishedAttempt::TellSoon()
{
    if (!_ui || !_lossUntold.Value() || _tell.Active())
        return;
    // What is in front is judged only when this runs. If the screen is covered or another one
    // shows, the mark stays set and the next state change tries again.
    _tell = _scheduler->AtEndOfFrame([this] {
        const UIStateBase* current = _ui->CurrentState();
        const bool inFront
            = _ui->LastScreen() == _screen && (current == _screen || current == _ui->EmptyPopup());
        if (!inFront || !_lossUntold.Value())
            return;
        // Cleared before the popup is asked for, so a state change that the popup causes finds
        // nothing left to tell.
        _lossUntold.SetValue(false);
        _popup->Invoke(TitleKey, DescriptionKey,
            {GenericPopupButton("sys_generic_ok", {}, GenericButtonColor::Green)});
    });
}

} // namespace vistrel
