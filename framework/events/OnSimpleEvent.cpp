#include "framework/events/OnSimpleEvent.h"

namespace vistrel {

OnSimpleEvent::OnSimpleEvent(
    Node& node, SimpleEvent& simpleEvent, std::vector<std::function<void()>> actions)
    : Component(node)
    , _simpleEvent(simpleEvent)
    , _onSimpleEvent(std::move(actions))
{
}

void OnSimpleEvent::OnEnabled()
{
    _subscription = _simpleEvent.Subscribe([this] {
        // Copy each action first: one may change the list while it runs.
        for (size_t i = 0; i < _onSimpleEvent.size(); ++i) {
            auto action = _onSimpleEvent[i];
            if (action)
                action();
        }
    });
}

void OnSimpleEvent::OnDisabled()
{
    _subscription.Unsubscribe();
}

} // namespace vistrel
