#pragma once
// The shape every part of a lives screen shares: it redraws itself from the LifeManager
// as its screen opens and then on every slow tick until the screen closes, so a stock
// or a countdown that changes meanwhile shows at once. Subclasses say what a redraw is.

#include "engine/core/Scheduler.h"
#include "framework/ui/UIBehaviour_Component.h"

namespace vistrel {

class LifeManager;

class LifeComponent : public UIBehaviour_Component {
public:
    LifeComponent(Node& node, LifeManager& lifeManager);

    LifeManager& lifeManager;

    void Activated() override;
    void Deactivated() override;

protected:
    // One redraw from the lives as they stand.
    virtual void Refresh() = 0;
    // A redraw now, then one on every slow tick (already ticking: just the redraw).
    void StartRefresh();

private:
    ScheduleHandle _refresh;
};

} // namespace vistrel
