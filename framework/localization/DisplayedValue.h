#pragma once
// A value shown as text that says when it changes: what a localized label fills into its
// text. In the game these are the persistent variables (their display text); anything
// with a text and a change notification will do.

#include "engine/core/CallbackList.h"

#include <functional>
#include <string>

namespace vistrel {

class DisplayedValue {
public:
    virtual ~DisplayedValue() = default;

    virtual std::string DisplayValue() const = 0;
    [[nodiscard]] virtual Subscription Subscribe(std::function<void()> onChanged) = 0;
};

} // namespace vistrel
