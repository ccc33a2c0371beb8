#pragma once
// Part of the loading screen: one second after the screen opens it starts the level's
// load through the flow, whatever the player does meanwhile. Closing the screen before
// then cancels the start; a load under way runs to its end.

#include "engine/core/Scheduler.h"
#include "framework/ui/UIBehaviour_Component.h"

namespace vistrel {

class UIManager;

class InitializeLevelLoading final : public UIBehaviour_Component {
public:
    InitializeLevelLoading(Node& node, UIManager& uiManager, Scheduler& scheduler);

    static constexpr double StartDelay = 1;

    void Activated() override;
    void Deactivated() override;

private:
    UIManager& _uiManager;
    Scheduler& _scheduler;
    ScheduleHandle _start;
    ScheduleHandle _load;
};

} // namespace vistrel
