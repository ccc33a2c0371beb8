#pragma once
// A label on the same node that shows the lives, refreshed on every slow tick while its
// screen is open: the count, the time left, or the time left after a caption, as its
// display type says (set in the project configuration). It changes nothing.
//
//     node.AddComponent<LifeManagerDisplay>(lives, LifeManagerDisplayType::FullTime);

#include "engine/core/Scheduler.h"
#include "framework/ui/UIBehaviour_Component.h"
#include "game/economy/lives/LifeManagerDisplayType.h"

#include <string>

namespace vistrel {

class LifeManager;
class Text;

class LifeManagerDisplay : public UIBehaviour_Component {
public:
    LifeManagerDisplay(Node& node, LifeManager& lifeManager, LifeManagerDisplayType displayType);

    LifeManager& lifeManager;
    LifeManagerDisplayType displayType;

    void Activated() override;
    void Deactivated() override;
    // One refresh of the label, as each tick does.
    void UpdateText();

    // The text for `type` as the label would show it now, markup included.
    static std::string TextFor(const LifeManager& lives, LifeManagerDisplayType type);

private:
    Text* _textObject = nullptr;
    ScheduleHandle _refresh;
};

} // namespace vistrel
