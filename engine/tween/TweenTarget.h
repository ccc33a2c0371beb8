#pragma once
// What a tween animates, as the tween engine sees it: an identity to kill and count
// tweens by, and optionally a liveness token handed out by the object (a scene node
// gives a weak pointer to itself). A tween whose token has expired stops without
// touching its target again. Not an owner: it never keeps the object alive.

#include <memory>
#include <utility>

namespace vistrel {

struct TweenTarget {
    const void* id = nullptr;
    std::weak_ptr<const void> life;
    // False for targets without a token (plain values the caller keeps alive).
    bool tracked = false;

    TweenTarget() = default;
    // A target that lives as long as the caller promises.
    explicit TweenTarget(const void* identity)
        : id(identity)
    {
    }
    TweenTarget(const void* identity, std::weak_ptr<const void> token)
        : id(identity)
        , life(std::move(token))
        , tracked(true)
    {
    }

    bool Alive() const { return !tracked || !life.expired(); }
};

} // namespace vistrel
