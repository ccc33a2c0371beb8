#pragma once
// A label on the same node that shows the lives' time left ("12:34", "1H", "Full"),
// refreshed on every slow tick. It starts refreshing before its first frame as well, so
// it shows the time where no screen activates it.

#include "engine/core/Scheduler.h"
#include "framework/ui/UIBehaviour_Component.h"

namespace vistrel {

class LifeManager;
class Text;

class LifeTimerDisplay : public UIBehaviour_Component {
public:
    LifeTimerDisplay(Node& node, LifeManager& lifeManager);

    LifeManager& lifeManager;

    void Activated() override;
    void Deactivated() override;
    void UpdateText();

protected:
    void OnStart() override;

private:
    void StartRefresh();

    Text* _textObject = nullptr;
    ScheduleHandle _refresh;
};

} // namespace vistrel
