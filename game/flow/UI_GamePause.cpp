/*
 * Pauses the time manager on activation and unpauses it on deactivation, after the base class's
 * handling.
 */
#include "game/flow/UI_GamePause.h"

#include "game/gameplay/TimeManager.h"

namespace vistrel {

void UI_GamePause::Activated()
{
    UIBehaviour_Component::Activated();
    timeManager.Pause();
}

void UI_GamePause::Deactivated()
{
    UIBehaviour_Component::Deactivated();
    timeManager.Unpause();
}

} // namespace vistrel
