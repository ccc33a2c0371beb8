/*
 * Shows one of two nodes depending on whether the stock can be refilled, setting the state at once
 * on activation and again on each slow tick until deactivation cancels the handle.
 */
#include "game/economy/lives/LifeManagerButton.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/economy/lives/LifeManager.h"

namespace vistrel {

LifeManagerButton::LifeManagerButton(Node& node, LifeManager& lifeManager)
    : UIBehaviour_Component(node)
    , lifeManager(lifeManager)
{
}

void LifeManagerButton::Activated()
{
    UIBehaviour_Component::Activated();
    UpdateState();
    _refresh = GetScene().GetScheduler().EverySlowTick([this] { UpdateState(); });
}

void LifeManagerButton::Deactivated()
{
    UIBehaviour_Component::Deactivated();
    _refresh.Cancel();
}

void LifeManagerButton::UpdateState()
{
    // HasFullLives ignores infinite lives, so both have to be asked.
    const bool blocked = lifeManager.HasInfiniteLives() || lifeManager.HasFullLives();
    if (activeState)
        activeState->SetActive(!blocked);
    if (inactiveState)
        inactiveState->SetActive(blocked);
}

} // namespace vistrel
