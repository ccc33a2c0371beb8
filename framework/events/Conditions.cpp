/*
 * Walks the configured list in order and stops at the first deciding entry, so a reactive
 * condition further down is not asked and announces no flip.
 */
#include "framework/events/Conditions.h"

namespace vistrel {

bool Conditions::ConditionsViolated() const
{
    Condition* violated = nullptr;
    return ConditionsViolated(violated);
}

bool Conditions::ConditionsViolated(Condition*& violated) const
{
    violated = nullptr;
    for (Condition* condition : _conditions) {
        if (condition && !condition->IsValid()) {
            violated = condition;
            return true;
        }
    }
    return false;
}

bool Conditions::AnyConditionMet() const
{
    for (Condition* condition : _conditions) {
        // With nothing but null entries this gives false, while ConditionsMet gives true.
        if (condition && condition->IsValid())
            return true;
    }
    return false;
}

} // namespace vistrel
