#pragma once
// Holds the level's countdown while its screen is shown (the leave-level question, for
// one): paused on every opening, running again on every closing. It keeps no count, so
// two such screens open at once resume the countdown when the first closes, unless a
// popup still covers the game screen (which holds the countdown by itself).

#include "framework/ui/UIBehaviour_Component.h"

namespace vistrel {

class TimeManager;

class UI_GamePause final : public UIBehaviour_Component {
public:
    UI_GamePause(Node& node, TimeManager& timeManager)
        : UIBehaviour_Component(node)
        , timeManager(timeManager)
    {
    }

    void Activated() override;
    void Deactivated() override;

    TimeManager& timeManager;
};

} // namespace vistrel
