#include "game/flow/SystemsInitializer.h"

#include "framework/ui/UIStateBase.h"
#include "framework/variables/BoolVariable.h"
#include "framework/variables/IntVariable.h"
#include "game/economy/lives/LifeManager.h"
#include "game/flow/FlowLinks.h"
#include "game/flow/UIManager.h"

namespace vistrel {

SystemsInitializer::SystemsInitializer(SystemsInitializerLinks links)
    : _links(std::move(links))
{
}

Task<void> SystemsInitializer::Start()
{
    _started = true;
    _links.lifeManager.Initialize();
    if (_links.settleUnfinishedAttempt)
        _links.settleUnfinishedAttempt();
    _links.journeyManager.Initialize();
    if (_links.music)
        _links.music();
    for (const auto& fill : _links.pools)
        fill();
    // The tutorial is the first level: a player sent further on (a debug start on a
    // later level) meets the main screen instead of a level without its countdown.
    if (_links.showTutorial.Value() && _links.currentLevel.Value() == 1)
        co_await _links.uiManager.StartTutorial();
    if (!_links.uiManager.IsGameplayActive())
        _links.mainState.Activate();
}

void SystemsInitializer::Quit()
{
    if (_links.quit)
        _links.quit();
}

} // namespace vistrel
