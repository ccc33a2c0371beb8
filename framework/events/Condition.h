#pragma once
// A named yes/no question about persistent variables that any component may ask
// ("is the no-ads pack bought?", "is the level above the unlock level?"). Conditions
// are long-lived objects shared by reference; a condition missing a variable it needs
// answers false rather than failing.

namespace vistrel {

class Condition {
public:
    Condition() = default;
    virtual ~Condition() = default;
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    // Not const: a reactive condition announces a changed answer when it is asked.
    virtual bool IsValid() = 0;
};

} // namespace vistrel
