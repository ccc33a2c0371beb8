#pragma once
// Starts the game's own systems once the main scene is up: lives (and the attempt the last
// run closed on, given up) and the journey clock, the music, the object pools, then the
// player's first screen: the tutorial level while it is still to be shown, else the main
// screen.
//
//     SystemsInitializer systems(links);
//     scheduler.Start(systems.Start());

#include "engine/core/Task.h"

#include <functional>
#include <vector>

namespace vistrel {

class BoolVariable;
class IntVariable;
class JourneyFlow;
class LifeManager;
class UIManager;
class UIState;

struct SystemsInitializerLinks {
    LifeManager& lifeManager;
    JourneyFlow& journeyManager;
    UIManager& uiManager;
    BoolVariable& showTutorial;
    IntVariable& currentLevel;
    UIState& mainState;
    // Plays the music; unset: none.
    std::function<void()> music = {};
    // Each pool's fill to its initial size, in order.
    std::vector<std::function<void()>> pools = {};
    // Closes the app.
    std::function<void()> quit = {};
    // Gives up an attempt the last run closed on, once the lives have counted the time the
    // game was closed; unset: none is kept.
    std::function<void()> settleUnfinishedAttempt = {};
};

class SystemsInitializer {
public:
    explicit SystemsInitializer(SystemsInitializerLinks links);

    Task<void> Start();
    void Quit();
    bool Started() const { return _started; }

private:
    SystemsInitializerLinks _links;
    bool _started = false;
};

} // namespace vistrel
