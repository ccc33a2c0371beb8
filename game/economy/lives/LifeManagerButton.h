#pragma once
// Switches a refill control between its two looks, refreshed on every slow tick while
// its screen is open: the active look while lives can be refilled, the inactive one
// while they are full or infinite. Exactly one of the two shows. The press itself is
// wired elsewhere (to LifeManager::RefillLivesByAd).

#include "game/economy/lives/LifeComponent.h"

namespace vistrel {

class LifeManagerButton : public LifeComponent {
public:
    using LifeComponent::LifeComponent;

    // Set by whoever builds the control.
    Node* activeState = nullptr;
    Node* inactiveState = nullptr;

    void UpdateState();

protected:
    void Refresh() override { UpdateState(); }
};

} // namespace vistrel
