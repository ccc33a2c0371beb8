#pragma once
// The play part of the project configuration: the attempt's countdown and the attempt's
// settings (the seconds per difference, whether the tutorial is still to be shown, the
// levels whose win is a marketing milestone, all in the game's bucket), the mark of an
// attempt under way that gives up one the game closed on, and the tutorial's tuning. The
// game screen's controller is built by the flow from these.

#include "framework/remoteconfig/IntArrayVariable_Configurable.h"
#include "framework/remoteconfig/IntVariable_Configurable.h"
#include "framework/variables/BoolVariable.h"
#include "game/gameplay/TimeManager.h"
#include "game/gameplay/UnfinishedAttempt.h"

namespace vistrel {

class Dispatcher;
class LevelManager;
class LifeManager;
class QuillmereGameData;
class Scheduler;
struct ConfigurableContext;

class ProjectPlay {
public:
    ProjectPlay(Dispatcher& dispatcher, ConfigurableContext& configurables, Scheduler& scheduler,
        LevelManager& levelManager, LifeManager& lifeManager);
    ProjectPlay(const ProjectPlay&) = delete;
    ProjectPlay& operator=(const ProjectPlay&) = delete;

    void Wire(QuillmereGameData& gameData, LevelManager& levelManager);

    TimeManager timeManager;
    IntVariable_Configurable timePerDifference;
    BoolVariable showTutorial;
    // The player was told, at their first miss that cost time, what a miss costs.
    BoolVariable toldMissCost;
    // Seconds the tutorial level shows before the board points at its first difference.
    IntVariable_Configurable secondsBeforeTutoStarts;
    IntArrayVariable_Configurable UATargetLevels;
    BoolVariable attemptRunning;
    BoolVariable unfinishedLossUntold;
    UnfinishedAttempt unfinishedAttempt;
};

} // namespace vistrel
