#pragma once
// Compares two integer variables (first = second, first < second, ...) and tells its
// subscribers when the answer flips. While enabled it follows both variables, so a
// change of either re-asks it; a change that leaves the answer alone is silent.
//
//     condition._comparisonOperand = ComparisonOperand::GreaterThanOrEqual;
//     condition._variableFirst = &level;
//     condition._variableSecond = &journeyUnlockLevel;
//     condition.OnEnable();
//     Subscription s = condition.Subscribe([&] { button.SetActive(condition.IsValid()); });

#include "framework/events/ReactiveCondition.h"
#include "framework/variables/IntVariable.h"

#include <cstdint>

namespace vistrel {

enum class ComparisonOperand : int32_t {
    Equal = 0,
    LessThan = 1,
    LessThanOrEqual = 2,
    GreaterThan = 3,
    GreaterThanOrEqual = 4,
};

class ReactiveCondition_SimpleIntVariableComparison : public ReactiveCondition {
public:
    // False when a variable is missing or the operand is none of the above.
    bool IsValid() override;
    void OnEnable() override;
    void OnDisable() override;

    // Set in the project configuration.
    ComparisonOperand _comparisonOperand = ComparisonOperand::Equal;
    IntVariable* _variableFirst = nullptr;
    IntVariable* _variableSecond = nullptr;

private:
    bool _previousValue = false;
    Subscription _firstChanged;
    Subscription _secondChanged;
};

} // namespace vistrel
