/*
 * On each activation, shows one of two nodes depending on whether lives are infinite; a node left
 * null is skipped.
 */
#include "game/flow/UI_ExitScreen.h"

#include "engine/scene/Node.h"
#include "game/economy/lives/LifeManager.h"

namespace vistrel {

void UI_ExitScreen::Activated()
{
    UIBehaviour_Component::Activated();
    const bool infinite = lifeManager.HasInfiniteLives();
    if (infiniteLivesScreen)
        infiniteLivesScreen->SetActive(infinite);
    if (lifeLostScreen)
        lifeLostScreen->SetActive(!infinite);
}

} // namespace vistrel
