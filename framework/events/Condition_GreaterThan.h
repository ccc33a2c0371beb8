#pragma once
// Holds while one integer variable is above another (the level reached is past the
// level a feature unlocks at).

#include "framework/events/Condition.h"
#include "framework/variables/IntVariable.h"

namespace vistrel {

class Condition_GreaterThan : public Condition {
public:
    bool IsValid() override
    {
        return _variableFirst && _variableSecond
            && _variableFirst->Value() > _variableSecond->Value();
    }

    // Set in the project configuration.
    IntVariable* _variableFirst = nullptr;
    IntVariable* _variableSecond = nullptr;
};

} // namespace vistrel
