#pragma once
// A scene component that runs the actions it was built with each time an event asset is
// raised, but only while it is enabled and its node is active. For wiring a screen's
// reaction in the project configuration without a class of its own.
//
//     node.AddComponent<OnSimpleEvent>(closeEvent, {[&] { panel.SetActive(false); }});

#include "engine/scene/Component.h"
#include "framework/events/SimpleEvent.h"

#include <functional>
#include <vector>

namespace vistrel {

class OnSimpleEvent final : public Component {
public:
    OnSimpleEvent(Node& node, SimpleEvent& simpleEvent, std::vector<std::function<void()>> actions);

    SimpleEvent& _simpleEvent;
    std::vector<std::function<void()>> _onSimpleEvent;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    Subscription _subscription;
};

} // namespace vistrel
