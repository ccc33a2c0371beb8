/*
 * Writes the life manager's remaining time into the Text on its own node. OnStart and Activated
 * both lead to StartRefresh, which updates the label and makes sure a slow tick is running;
 * Deactivated cancels it.
 */
#include "game/economy/lives/LifeTimerDisplay.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "game/economy/lives/LifeManager.h"

namespace vistrel {

LifeTimerDisplay::LifeTimerDisplay(Node& node, LifeManager& lifeManager)
    : UIBehaviour_Component(node)
    , lifeManager(lifeManager)
{
}

void LifeTimerDisplay::OnStart()
{
    StartRefresh();
}

void LifeTimerDisplay::Activated()
{
    UIBehaviour_Component::Activated();
    StartRefresh();
}

void LifeTimerDisplay::Deactivated()
{
    UIBehaviour_Component::Deactivated();
    _refresh.Cancel();
}

void LifeTimerDisplay::StartRefresh()
{
    _textObject = GetNode().GetComponent<Text>();
    UpdateText();
    // When both entry points run, the second finds the tick active and does not replace it.
    if (!_refresh.Active())
        _refresh = GetScene().GetScheduler().EverySlowTick([this] { UpdateText(); });
}

void LifeTimerDisplay::UpdateText()
{
    if (_textObject)
        _textObject->SetText(lifeManager.GetRemainingTimeAsString());
}

} // namespace vistrel
