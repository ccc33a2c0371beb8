#pragma once
// The leave-level screen's content switch: with infinite lives running it shows the
// variant that says leaving is free, otherwise the one that warns a life is lost.
// Chosen each time the screen opens, so a period that ended meanwhile counts.

#include "framework/ui/UIBehaviour_Component.h"

namespace vistrel {

class LifeManager;

class UI_ExitScreen final : public UIBehaviour_Component {
public:
    UI_ExitScreen(Node& node, LifeManager& lifeManager)
        : UIBehaviour_Component(node)
        , lifeManager(lifeManager)
    {
    }

    void Activated() override;

    LifeManager& lifeManager;
    Node* infiniteLivesScreen = nullptr;
    Node* lifeLostScreen = nullptr;
};

} // namespace vistrel
