#pragma once
// Reports a screen's opening to analytics: the event `eventName`, without parameters,
// each time the screen opens.

#include "framework/ui/UIBehaviour_Component.h"

#include <string>

namespace vistrel {

class UI_TrackState final : public UIBehaviour_Component {
public:
    UI_TrackState(Node& node, std::string eventName)
        : UIBehaviour_Component(node)
        , eventName(std::move(eventName))
    {
    }

    void Activated() override;

    std::string eventName;
};

} // namespace vistrel
