#pragma once
// The first launch's seeding, before the game's systems start: level 1, the journey's
// unlock date and the starting hint stock; then the first launch is over. On later
// launches it does nothing and the systems start at once.
//
//     FirstTimeSetup setup(links);
//     setup.Start();        // runs the systems' start once the seeding is done

#include <functional>

namespace vistrel {

class BoolVariable;
class HintManager;
class IntVariable;
class JourneyFlow;

struct FirstTimeSetupLinks {
    BoolVariable& firstLaunch;
    JourneyFlow& journeyManager;
    IntVariable& currentLevel;
    IntVariable& startingHintCount;
    HintManager& hintManager;
    // The systems' start, held back on a first launch until the seeding is done.
    std::function<void()> startSystems;
    // A game saved before first launches were recorded: it is not seeded again.
    std::function<bool()> savedGameExists = {};
};

class FirstTimeSetup {
public:
    explicit FirstTimeSetup(FirstTimeSetupLinks links);

    void Start();
    // The seeding ran in this launch.
    bool SeededThisLaunch() const { return _seeded; }

private:
    FirstTimeSetupLinks _links;
    bool _seeded = false;
};

} // namespace vistrel
