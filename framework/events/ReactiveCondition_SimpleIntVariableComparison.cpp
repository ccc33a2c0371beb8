/*
 * While enabled, a change of either variable runs IsValid through OnVariablesChanged; it compares
 * the current values and invokes OnStatusChanged when the answer differs from the remembered one.
 * That answer starts as false, so a first true counts as a flip.
 */
#include "framework/events/ReactiveCondition_SimpleIntVariableComparison.h"

namespace vistrel {

namespace {

bool Compare(ComparisonOperand operand, int32_t first, int32_t second)
{
    switch (operand) {
    case ComparisonOperand::Equal:
        return first == second;
    case ComparisonOperand::LessThan:
        return first < second;
    case ComparisonOperand::LessThanOrEqual:
        return first <= second;
    case ComparisonOperand::GreaterThan:
        return first > second;
    case ComparisonOperand::GreaterThanOrEqual:
        return first >= second;
    }
    return false;
}

} // namespace

bool ReactiveCondition_SimpleIntVariableComparison::IsValid()
{
    bool valid = _variableFirst && _variableSecond
        && Compare(_comparisonOperand, _variableFirst->Value(), _variableSecond->Value());
    if (valid != _previousValue) {
        // Remembered before the callbacks run: a subscriber that calls IsValid again sees no
        // difference, so the invoke does not recurse.
        _previousValue = valid;
        OnStatusChanged.Invoke();
    }
    return valid;
}

void ReactiveCondition_SimpleIntVariableComparison::OnEnable()
{
    if (_variableFirst)
        _firstChanged = _variableFirst->Subscribe([this] { OnVariablesChanged(); });
    if (_variableSecond)
        _secondChanged = _variableSecond->Subscribe([this] { OnVariablesChanged(); });
}

void ReactiveCondition_SimpleIntVariableComparison::OnDisable()
{
    _firstChanged.Unsubscribe();
    _secondChanged.Unsubscribe();
}

} // namespace vistrel
