#include "app/ProjectPlay.h"

#include "app/ProjectParts.h"
#include "framework/remoteconfig/ConfigurableContext.h"
#include "game/gameplay/GameManager.h"

namespace vistrel {

namespace {

// Tuning from remote configuration outside these is a mistake in the configuration;
// such a value is refused and the one before it stays.
constexpr IntRange TimePerDifferenceRange{1, 3600};
constexpr IntRange TutorialDelayRange{0, 600};

} // namespace

ProjectPlay::ProjectPlay(Dispatcher& dispatcher, ConfigurableContext& configurables,
    Scheduler& scheduler, LevelManager& levelManager, LifeManager& lifeManager)
    : timeManager(scheduler)
    , timePerDifference(
          configurables, "Gameplay_TimePerDifference", GameManager::DefaultTimePerDifference)
    , showTutorial(dispatcher, "PlayerData_ShowTutorial", true)
    , toldMissCost(dispatcher, "PlayerData_ToldMissCost", false)
    , secondsBeforeTutoStarts(configurables, "Gameplay_SecondsBeforeTutoStarts", 2)
    , UATargetLevels(configurables, "Gameplay_UATargetLevels", {})
    , attemptRunning(dispatcher, "PlayerData_AttemptRunning", false)
    , unfinishedLossUntold(dispatcher, "PlayerData_UnfinishedLossUntold", false)
    , unfinishedAttempt(UnfinishedAttemptVariables{attemptRunning, unfinishedLossUntold},
          levelManager, lifeManager)
{
}

void ProjectPlay::Wire(QuillmereGameData& gameData, LevelManager& levelManager)
{
    timePerDifference.validRange = TimePerDifferenceRange;
    secondsBeforeTutoStarts.validRange = TutorialDelayRange;
    KeepAndEnable(gameData,
        {&timePerDifference, &showTutorial, &toldMissCost, &UATargetLevels, &attemptRunning,
            &unfinishedLossUntold});
    // Tuning only: read from remote configuration each run, never saved.
    secondsBeforeTutoStarts.OnEnable();
    timeManager.levelManager = &levelManager;
}

} // namespace vistrel
