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
    template <typename Other>
    TweenHandle(const BasicTweenHandle<Other>& other) // NOLINT: every handle is a TweenHandle
        : BasicTweenHandle(other.Weak())
    {
    }
};

} // namespace vistrel
