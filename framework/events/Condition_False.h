#pragma once
// Holds while a switch is off (a tutorial not yet seen, a feature not yet unlocked).

#include "framework/events/Condition.h"
#include "framework/variables/BoolVariable.h"

namespace vistrel {

class Condition_False : public Condition {
public:
    bool IsValid() override { return _variable && !_variable->Value(); }

    // Set in the project configuration.
    BoolVariable* _variable = nullptr;
};

} // namespace vistrel
