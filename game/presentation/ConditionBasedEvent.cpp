/*
 * Tests the condition once per activation, after the base class's own step.
 */
#include "game/presentation/ConditionBasedEvent.h"

#include "framework/events/Condition.h"

namespace vistrel {

void ConditionBasedEvent::Activated()
{
    UIBehaviour_Component::Activated();
    const bool valid = condition && condition->IsValid();
    // With no condition and `inverted` set, false != true, so the event fires.
    if (valid != inverted)
        onConditionTrue.Invoke();
}

} // namespace vistrel
