#pragma once
// What the screen flow asks of the pieces around a level: the attempt on the game screen
// (its controller, board and countdown, and the level's loading) and the live features
// that may show a screen after a win (journey, daily gift, progression chest) or a
// rating prompt. A feature that is not in the game yet is one of the "nothing to show"
// stand-ins below, so the flow runs its whole order of checks either way.

#include "engine/core/Task.h"
#include "framework/ui/UIStateBase.h"

#include <string>

namespace vistrel {

class FlowAttempt {
public:
    virtual ~FlowAttempt() = default;
    // Makes the current level ready: false when a download failed; throws LevelLoadError
    // when the level cannot be read.
    virtual Task<bool> ResetLevelData() = 0;
    // A fresh attempt at the loaded level (the attempt's controller).
    virtual void Initialize() = 0;
    // The level is failed for good: its record is marked lost.
    virtual void LevelLost() = 0;
    // The game screen is shown.
    virtual bool IsLevelActive() const = 0;
    // The board builds itself for the attempt, as when the screen opens.
    virtual void Activated() = 0;
    // The tutorial level runs without countdown.
    virtual void HideCountdown() = 0;
    virtual void TrackTutorialStep(const std::string& id) = 0;
    virtual void ShowTutorialHint() = 0;
    // Input is switched back on after the board switched it off at the last find.
    virtual void EnableInput() = 0;
    virtual void PlayLevelComplete() = 0;
    virtual int CurrentFoundDifferenceCount() const = 0;
    virtual int DifferenceCount() const = 0;
};

class JourneyFlow {
public:
    virtual ~JourneyFlow() = default;
    virtual void Initialize() = 0;
    virtual void SetUnlockDate() = 0;
    // The journey's end screen is in charge after a win.
    virtual bool EndStateActive() const = 0;
    virtual bool EventEnded() const = 0;
    virtual void EndEventDuringWinState() = 0;
    virtual bool IsChestFinished() const = 0;
};

class DailyGiftFlow {
public:
    virtual ~DailyGiftFlow() = default;
    virtual bool CanGetGift() const = 0;
    virtual void ShowGiftState() = 0;
};

class ChestScreens {
public:
    virtual ~ChestScreens() = default;
    virtual bool IsChestFull() const = 0;
    // The win screen, with the chest's reward when it is full.
    virtual void ShowNextScreen() = 0;
};

class AppReviewFlow {
public:
    virtual ~AppReviewFlow() = default;
    // Shows the rating prompt when it may; raises its "will show" event just before.
    virtual void AskForReview() = 0;
};

// ---- Stand-ins while a feature is not built -------------------------------------------

class NoJourney final : public JourneyFlow {
public:
    void Initialize() override { }
    void SetUnlockDate() override { }
    bool EndStateActive() const override { return false; }
    bool EventEnded() const override { return false; }
    void EndEventDuringWinState() override { }
    bool IsChestFinished() const override { return false; }
};

class NoDailyGift final : public DailyGiftFlow {
public:
    bool CanGetGift() const override { return false; }
    void ShowGiftState() override { }
};

// No chest yet: the win screen alone.
class WinScreenWithoutChest final : public ChestScreens {
public:
    explicit WinScreenWithoutChest(UIStateBase& winState)
        : _winState(winState)
    {
    }
    bool IsChestFull() const override { return false; }
    void ShowNextScreen() override { _winState.Activate(); }

private:
    UIStateBase& _winState;
};

// Never prompts: the flow goes on as if the player had not been asked.
class NoAppReview final : public AppReviewFlow {
public:
    void AskForReview() override { }
};

} // namespace vistrel
