#pragma once
// Raises its event each time its screen opens while a condition holds (or, inverted,
// while it does not). Without a condition it counts as false.

#include "engine/core/CallbackList.h"
#include "framework/ui/UIBehaviour_Component.h"

namespace vistrel {

class Condition;

class ConditionBasedEvent final : public UIBehaviour_Component {
public:
    using UIBehaviour_Component::UIBehaviour_Component;

    void Activated() override;

    Condition* condition = nullptr;
    bool inverted = false;
    CallbackList<> onConditionTrue;
};

} // namespace vistrel
