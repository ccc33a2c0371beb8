#pragma once
// A node's animator: named states, each a tween sequence built when it plays, so
// playing a state always starts it from its beginning. Disabled, it plays nothing. It
// is what UIAnimationStarter drives; screens author the states.
//
//     auto& animator = badge.AddComponent<StateAnimator>();
//     animator.states["Pulse"] = [&] { return tweens.On(badge).PunchScale({0.2f, 0.2f, 0}, 0.4f);
//     }; animator.Play("Pulse");

#include "engine/scene/Component.h"
#include "engine/tween/TweenHandle.h"

#include <functional>
#include <map>
#include <string>

namespace vistrel {

class StateAnimator final : public Component {
public:
    using Component::Component;

    std::map<std::string, std::function<TweenHandle()>> states;

    // Plays `state` from its start, stopping what played before; false (and a log line)
    // for a state it does not have or while disabled.
    bool Play(const std::string& state);
    const std::string& Playing() const { return _playing; }
    int PlayCount() const { return _plays; }

protected:
    void OnDisabled() override;

private:
    TweenHandle _current;
    std::string _playing;
    int _plays = 0;
};

} // namespace vistrel
