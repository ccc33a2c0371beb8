#pragma once
// A set of conditions embedded in another object (a system that only starts when
// they hold, an ad placement that needs them all). Empty entries are skipped.

#include "framework/events/Condition.h"

#include <vector>

namespace vistrel {

class Conditions {
public:
    // Set in the project configuration.
    std::vector<Condition*> _conditions;

    bool HasConditions() const { return !_conditions.empty(); }
    // Some condition does not hold (checked in order, stopping at the first); false
    // for an empty set.
    bool ConditionsViolated() const;
    // The same, handing back the first condition that does not hold (or null).
    bool ConditionsViolated(Condition*& violated) const;
    // Every condition holds; true for an empty set.
    bool ConditionsMet() const { return !ConditionsViolated(); }
    // Some condition holds (stopping at the first); false for an empty set.
    bool AnyConditionMet() const;
};

} // namespace vistrel
