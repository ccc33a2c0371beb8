/*
 * Switches both node lists from one test; infinite lives pass it as InfiniteLivesCount, and listed
 * pointers must not be null.
 */
#include "game/economy/lives/LifeStockSwitch.h"

#include "engine/scene/Node.h"
#include "game/economy/lives/LifeManager.h"

namespace vistrel {

void LifeStockSwitch::UpdateState()
{
    const bool hasLives = lifeManager.GetLivesAsInt() > 0;
    for (Node* node : withLives)
        node->SetActive(hasLives);
    for (Node* node : withoutLives)
        node->SetActive(!hasLives);
}

} // namespace vistrel
