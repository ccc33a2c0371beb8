#pragma once
// Holds while an integer variable is above one of two thresholds: B while the switch
// _useB is on, A otherwise (a remote test group picking another unlock level).

#include "framework/events/Condition.h"
#include "framework/variables/BoolVariable.h"
#include "framework/variables/IntVariable.h"

namespace vistrel {

class Condition_GreaterThan_AB : public Condition {
public:
    bool IsValid() override
    {
        IntVariable* second = _useB && _useB->Value() ? _variableSecond_B : _variableSecond_A;
        return _variableFirst && second && _variableFirst->Value() > second->Value();
    }

    // Set in the project configuration.
    BoolVariable* _useB = nullptr;
    IntVariable* _variableFirst = nullptr;
    IntVariable* _variableSecond_A = nullptr;
    IntVariable* _variableSecond_B = nullptr;
};

} // namespace vistrel
