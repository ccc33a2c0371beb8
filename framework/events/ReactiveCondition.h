#pragma once
// A condition that tells its subscribers when its answer flips, so a screen can show
// or hide a button without asking every frame. Asking it (IsValid) is also what
// notices the flip; OnVariablesChanged asks again after a variable changed.

#include "engine/core/CallbackList.h"
#include "framework/events/Condition.h"

#include <functional>

namespace vistrel {

class ReactiveCondition : public Condition {
public:
    CallbackList<> OnStatusChanged;
    [[nodiscard]] Subscription Subscribe(std::function<void()> action)
    {
        return OnStatusChanged.Subscribe(std::move(action));
    }

    void OnVariablesChanged() { IsValid(); }

    // Once configured: start and stop following the variables.
    virtual void OnEnable() { }
    virtual void OnDisable() { }
};

} // namespace vistrel
