#include "game/economy/lives/LifeStockSwitch.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/economy/lives/LifeManager.h"

namespace vistrel {

LifeStockSwitch::LifeStockSwitch(Node& node, LifeManager& lifeManager)
    : UIBehaviour_Component(node)
    , lifeManager(lifeManager)
{
}

void LifeStockSwitch::Activated()
{
    UIBehaviour_Component::Activated();
    UpdateState();
    _refresh = GetScene().GetScheduler().EverySlowTick([this] { UpdateState(); });
}

void LifeStockSwitch::Deactivated()
{
    UIBehaviour_Component::Deactivated();
    _refresh.Cancel();
}

void LifeStockSwitch::UpdateState()
{
    const bool hasLives = lifeManager.GetLivesAsInt() > 0;
    for (Node* node : withLives)
        node->SetActive(hasLives);
    for (Node* node : withoutLives)
        node->SetActive(!hasLives);
}

} // namespace vistrel
