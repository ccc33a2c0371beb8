/*
 * Derives both looks from one flag, so they stay opposite; either node may be left null and is
 * then skipped.
 */
#include "game/economy/lives/LifeManagerButton.h"

#include "engine/scene/Node.h"
#include "game/economy/lives/LifeManager.h"

namespace vistrel {

void LifeManagerButton::UpdateState()
{
    const bool blocked = lifeManager.HasInfiniteLives() || lifeManager.HasFullLives();
    if (activeState)
        activeState->SetActive(!blocked);
    if (inactiveState)
        inactiveState->SetActive(blocked);
}

} // namespace vistrel
