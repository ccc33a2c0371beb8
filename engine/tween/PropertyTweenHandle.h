#pragma once
// The handle of a property tween: everything a TweenHandle does, plus the settings that
// need the value type (a start value, a relative end value).

#include "engine/tween/BasicTweenHandle.h"
#include "engine/tween/PropertyTween.h"

namespace vistrel {

template <Tweenable T>
class PropertyTweenHandle final : public BasicTweenHandle<PropertyTweenHandle<T>> {
public:
    PropertyTweenHandle() = default;
    explicit PropertyTweenHandle(std::weak_ptr<Tween> tween)
        : BasicTweenHandle<PropertyTweenHandle<T>>(std::move(tween))
    {
    }

    // Starts from `value`: set now, or with atStart only when the tween starts after
    // its delay.
    PropertyTweenHandle From(T value, bool atStart = false)
    {
        if (auto tween = Property())
            tween->From(value, atStart);
        return *this;
    }
    // The end value is added to the start value.
    PropertyTweenHandle SetRelative(bool relative = true)
    {
        if (auto tween = Property())
            tween->SetRelative(relative);
        return *this;
    }

private:
    std::shared_ptr<PropertyTween<T>> Property() const
    {
        // Only the engine makes these handles, always for a PropertyTween<T>.
        return std::static_pointer_cast<PropertyTween<T>>(this->Lock());
    }
};

} // namespace vistrel
