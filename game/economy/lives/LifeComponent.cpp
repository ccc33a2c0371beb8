/*
 * Ties redraws to activation: Activated starts them and Deactivated cancels the tick.
 */
#include "game/economy/lives/LifeComponent.h"

#include "engine/scene/Scene.h"

namespace vistrel {

LifeComponent::LifeComponent(Node& node, LifeManager& lifeManager)
    : UIBehaviour_Component(node)
    , lifeManager(lifeManager)
{
}

void LifeComponent::Activated()
{
    UIBehaviour_Component::Activated();
    StartRefresh();
}

void LifeComponent::Deactivated()
{
    UIBehaviour_Component::Deactivated();
    _refresh.Cancel();
}

void LifeComponent::StartRefresh()
{
    Refresh();
    // Activated and a subclass's OnStart may both get here; the check keeps a single tick
    // registration.
    if (!_refresh.Active())
        _refresh = GetScene().GetScheduler().EverySlowTick([this] { Refresh(); });
}

} // namespace vistrel
