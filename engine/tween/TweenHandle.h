#pragma once
// A small copyable reference to any tween or sequence in the tween engine, typed or not:
// every handle converts to it. Holding one keeps nothing alive; see BasicTweenHandle.

#include "engine/tween/BasicTweenHandle.h"

namespace vistrel {

class TweenHandle final : public BasicTweenHandle<TweenHandle> {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<Tween> tween)
        : BasicTweenHandle(std::move(tween))
    {
    }
    // Implicit on purpose: a typed or sequence handle is usable wherever a plain one is.
    template <typename Other>
    TweenHandle(const BasicTweenHandle<Other>& other)
        : BasicTweenHandle(other.Weak())
    {
    }
};

} // namespace vistrel
