#pragma once
// Shows or hides a node each time its screen opens, by a condition (or its opposite):
// a "new" badge, a locked feature's padlock. Without a condition it counts as false.

#include "framework/ui/UIBehaviour_Component.h"

namespace vistrel {

class Condition;

class ConditionBasedObjectToggler final : public UIBehaviour_Component {
public:
    using UIBehaviour_Component::UIBehaviour_Component;

    void Activated() override;

    Condition* condition = nullptr;
    bool inverted = false;
    Node* gameObject = nullptr;
};

} // namespace vistrel
