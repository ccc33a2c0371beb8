#pragma once
// Switches a refill control between its two looks, refreshed on every slow tick while
// its screen is open: the active look while lives can be refilled, the inactive one
// while they are full or infinite. Exactly one of the two shows. The press itself is
// wired elsewhere (to LifeManager::RefillLivesByAd).

#include "engine/core/Scheduler.h"
#include "framework/ui/UIBehaviour_Component.h"

namespace vistrel {

class LifeManager;

class LifeManagerButton : public UIBehaviour_Component {
public:
    LifeManagerButton(Node& node, LifeManager& lifeManager);

    LifeManager& lifeManager;
    // Set by whoever builds the control.
    Node* activeState = nullptr;
    Node* inactiveState = nullptr;

    void Activated() override;
    void Deactivated() override;
    void UpdateState();

private:
    ScheduleHandle _refresh;
};

} // namespace vistrel
