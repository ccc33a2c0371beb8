/*
 * Sets a node's active state from a condition, read at activation and not in between.
 */
#include "game/presentation/ConditionBasedObjectToggler.h"

#include "engine/scene/Node.h"
#include "framework/events/Condition.h"

namespace vistrel {

void ConditionBasedObjectToggler::Activated()
{
    UIBehaviour_Component::Activated();
    const bool valid = condition && condition->IsValid();
    // Equal values hide the node: a valid condition with `inverted` set gives false.
    if (gameObject)
        gameObject->SetActive(valid != inverted);
}

} // namespace vistrel
