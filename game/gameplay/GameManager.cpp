#include "game/gameplay/GameManager.h"

#include "engine/scene/Node.h"
#include "engine/scene/RectTransform.h"
#include "framework/analytics/CustomAnalyticsShortcuts.h"
#include "framework/analytics/Facade.h"
#include "framework/logging/ChannelLogger.h"
#include "framework/ui/UIStateBase.h"
#include "framework/variables/BoolVariable.h"
#include "framework/variables/IntArrayVariable.h"
#include "framework/variables/IntVariable.h"
#include "game/ads/AdManager.h"
#include "game/economy/hints/HintManager.h"
#include "game/economy/hints/HintManagerDisplay.h"
#include "game/gameplay/AttributionCommands.h"
#include "game/gameplay/GameManagerLinks.h"
#include "game/gameplay/Mistake.h"
#include "game/gameplay/TimeManager.h"
#include "game/gameplay/UnfinishedAttempt.h"
#include "game/levels/LevelManager.h"

namespace vistrel {

// Only references are kept, so the assets struct may be a temporary, but the objects it names must
// outlive this component.
GameManager::GameManager(Node& node, const GameManagerAssets& assets)
    : UIBehaviour_Component(node)
    , timeManager(assets.timeManager)
    , levelManager(assets.levelManager)
    , hintManager(assets.hintManager)
    , adManager(assets.adManager)
    , timePerDifference(assets.timePerDifference)
    , showTutorial(assets.showTutorial)
    , UATargetLevels(assets.UATargetLevels)
{
}

// Cleared before the members go, so an ad answer arriving from here on finds the component gone.
GameManager::~GameManager()
{
    *_alive = false;
}

void GameManager::Initialize()
{
    levelManager.ResetDifferences();
    timeManager.Initialize();
    _alreadyLost = false;
    _levelWon = false;
    if (unfinishedAttempt)
        unfinishedAttempt->Started();
    StartGame();
    // One subscription per attempt: a retry replaces the last one instead of adding a
    // second check on every tick.
    _timeUpdated = timeManager.Subscribe(
        [this](bool mistake, int secondsRemoved) { GameStatusCheck(mistake, secondsRemoved); });
    if (screenSound)
        screenSound();
}

void GameManager::StartGame()
{
    _levelLostScreen = false;
    if (errorDisplay)
        errorDisplay->SetAnchoredPosition(ParkedErrorPosition);
    if (_alreadyLost) {
        OfferRevive();
        return;
    }
    if (hintManagerDisplay)
        hintManagerDisplay->Activated();
    _reviveScreenShown = false;
    CustomAnalyticsShortcuts::LogEvent("level_start",
        {Parameter("level_id", levelManager.CurrentLevelID()),
            Parameter("hints", hintManager.HintCount())});
    // At 30 seconds per difference, a level with five differences gets 150 seconds.
    timeManager.ResetTime(timePerDifference.Value() * levelManager.DifferenceCount());
}

void GameManager::OfferRevive()
{
    // The callbacks hold the flag weakly and capture a plain this, so they may touch the component
    // only after live() has said yes. A flag already destroyed counts as no.
    std::weak_ptr<bool> alive = _alive;
    auto live = [alive] {
        std::shared_ptr<bool> flag = alive.lock();
        return flag && *flag;
    };
    adManager.ShowRewardAd(
        ReviveAdPlacement,
        [this, live] {
            if (live())
                Revive();
        },
        // Closed early: the offer stays up and the player may try again.
        {},
        [this, live] {
            if (live())
                adManager.ShowNoAdScreen();
        });
}

void GameManager::Revive()
{
    timeManager.Continue(BonusTime);
    _levelLostScreen = false;
    if (uiManager)
        uiManager->ClosePopups();
    // Lets the next time-out open the popup again. _alreadyLost stays set until Initialize, so
    // StartGame keeps meaning "offer a revive" for the rest of the attempt.
    _reviveScreenShown = false;
    // Takes back the loss that LoseGame recorded when the time ran out.
    levelManager.CancelLoss();
    levelManager.IncrementReviveHints();
    LogEvent("level_revive");
    if (hintManagerDisplay)
        hintManagerDisplay->OnGameRevive();
}

void GameManager::GameStatusCheck(bool, int)
{
    // Ordinary ticks and mistake deductions arrive by the same subscription and get the same
    // check.
    if (timeManager.GetRemainingTimeAsInt() <= 0)
        LoseGame();
}

void GameManager::LoseGame()
{
    // The first flag turns the next StartGame into a revive offer; the second is what the board
    // reads through LevelLostScreenShown.
    _alreadyLost = true;
    _levelLostScreen = true;
    timeManager.TrackTime();
    levelManager.LevelLost();
    // The countdown keeps ticking at zero, so this runs on every tick until the player
    // decides; the popup and its event belong to the first.
    if (!_reviveScreenShown) {
        LogEvent("level_timeup_open");
        if (reviveScreen)
            reviveScreen->Activate();
        _reviveScreenShown = true;
    }
    if (hintManagerDisplay)
        hintManagerDisplay->Deactivated();
}

void GameManager::OnAllDifferencesFound()
{
    timeManager.Stop();
    // Nothing can lose it now: the game closing before the win plays out costs nothing.
    if (unfinishedAttempt)
        unfinishedAttempt->Ended();
}

void GameManager::WinGame()
{
    if (_levelWon)
        return;
    _levelWon = true;
    if (unfinishedAttempt)
        unfinishedAttempt->Ended();
    if (progressionChestManager)
        progressionChestManager->IncrementProgress();
    // The interstitials' cooldown is counted in completed levels.
    if (IntVariable* completed = adManager.completedLevels)
        completed->SetValue(completed->Value() + 1);
    LogEvent("level_won");
    int level = levelManager.CurrentLevelID();
    if (UATargetLevels.Contains(level)) {
        std::string milestone = "level_" + std::to_string(level);
        try {
            Facade::Instance().Execute(
                AttributionCommands::TrackEvent, AttributionCommands::EventName(milestone), false);
        } catch (const std::exception& error) {
            VistrelLogger::Exception(error, "attribution " + milestone + " failed");
        }
        CustomAnalyticsShortcuts::LogEvent(milestone);
    }
    levelManager.IncrementProgress();
    if (uiManager)
        uiManager->Win(levelManager.LevelWonOnFirstTry());
    if (hintManagerDisplay)
        hintManagerDisplay->Deactivated();
    if (winSound)
        winSound();
    showTutorial.SetValue(false);
}

void GameManager::DisplayError(Vector2 screenPoint)
{
    if (errorScript)
        errorScript->DisplayAt(screenPoint);
    // No loss is declared here even if this uses up the time; that is left to GameStatusCheck.
    timeManager.RemoveTime(MistakePenalty);
    if (mistakeHaptic)
        mistakeHaptic();
}

void GameManager::LevelLost()
{
    levelManager.LevelLost();
    if (unfinishedAttempt)
        unfinishedAttempt->Ended();
}

void GameManager::PlayWithoutCountdown()
{
    if (unfinishedAttempt)
        unfinishedAttempt->Ended();
}

void GameManager::OnLevelQuit()
{
    LogEvent("level_quit");
}

void GameManager::LogEvent(const std::string& eventName)
{
    // Has to come before the parameters are built: "time" reads the level's total seconds, which
    // this call brings up to date.
    timeManager.TrackTime();
    CustomAnalyticsShortcuts::LogEvent(eventName,
        {
            Parameter("level_id", levelManager.CurrentLevelID()),
            Parameter("hints", hintManager.HintCount()),
            Parameter("time", levelManager.TotalSecondCount()),
            Parameter("time_left", timeManager.GetRemainingTimeAsInt()),
            Parameter("hints_used", levelManager.UsedHintsCount()),
            Parameter("revive_used", levelManager.ReviveCount()),
            Parameter("diffs_total", levelManager.DifferenceCount()),
            // The attempt's finds: the record's total also counts earlier attempts
            // (and the attempt before a restart), which would read as more found than
            // the level has.
            Parameter("diffs_found", levelManager.CurrentFoundDifferenceCount()),
        });
}

bool GameManager::IsLevelActive() const
{
    // Looks at the whole hierarchy, so a hidden parent also makes the level inactive.
    return GetNode().ActiveInHierarchy();
}

void GameManager::OnApplicationPause(bool pause)
{
    if (!pause || !IsLevelActive())
        return;
    // Taken before TrackTime so that a pause which adds no seconds forces no save.
    int before = levelManager.TotalSecondCount();
    timeManager.TrackTime();
    // The app may be killed in the background: the seconds go into the save that
    // follows the pause instead of waiting for the record's next change.
    if (levelManager.TotalSecondCount() != before)
        levelManager.currentLevelData.ForceSerialize();
}

void GameManager::ListenToApplicationPause(CallbackList<bool>& pauseChanged)
{
    // Held as a member, so a second call replaces the earlier subscription and the listening ends
    // with the component.
    _applicationPause = pauseChanged.Subscribe([this](bool pause) { OnApplicationPause(pause); });
}

} // namespace vistrel
