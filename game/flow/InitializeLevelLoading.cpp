#include "game/flow/InitializeLevelLoading.h"

#include "game/flow/UIManager.h"

namespace vistrel {

InitializeLevelLoading::InitializeLevelLoading(
    Node& node, UIManager& uiManager, Scheduler& scheduler)
    : UIBehaviour_Component(node)
    , _uiManager(uiManager)
    , _scheduler(scheduler)
{
}

void InitializeLevelLoading::Activated()
{
    UIBehaviour_Component::Activated();
    _start = _scheduler.After(StartDelay, [this] {
        // The load ends on another screen (the game, or the main screen after a
        // failure): it must outlive this screen's closing.
        _load = _scheduler.Start(_uiManager.LoadLevel(true));
    });
}

void InitializeLevelLoading::Deactivated()
{
    UIBehaviour_Component::Deactivated();
    _start.Cancel();
}

} // namespace vistrel
