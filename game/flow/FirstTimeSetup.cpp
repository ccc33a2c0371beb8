/*
 * Seeds a new player's state once, then runs the systems' start on every launch; a saved game
 * clears the first-launch flag beforehand, which skips the seeding.
 */
#include "game/flow/FirstTimeSetup.h"

#include "framework/variables/BoolVariable.h"
#include "framework/variables/IntVariable.h"
#include "game/economy/hints/HintManager.h"
#include "game/flow/FlowLinks.h"

namespace vistrel {

FirstTimeSetup::FirstTimeSetup(FirstTimeSetupLinks links)
    : _links(std::move(links))
{
}

void FirstTimeSetup::Start()
{
    // An empty std::function throws when called, so savedGameExists is tested first.
    if (_links.firstLaunch.Value() && _links.savedGameExists && _links.savedGameExists())
        _links.firstLaunch.SetValue(false);
    if (_links.firstLaunch.Value()) {
        _links.currentLevel.SetValue(1);
        _links.journeyManager.SetUnlockDate();
        _links.hintManager.SetHints(_links.startingHintCount.Value());
        _links.firstLaunch.SetValue(false);
        _seeded = true;
    }
    if (_links.startSystems)
        _links.startSystems();
}

} // namespace vistrel
