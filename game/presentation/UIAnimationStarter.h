#pragma once
// Plays one state of its node's animator each time its screen opens. With
// ignoreOnEnable the animator starts switched off and the first opening plays nothing
// (the screen shows in its resting pose the first time); every later one plays.

#include "framework/ui/UIBehaviour_Component.h"

#include <string>

namespace vistrel {

class StateAnimator;

class UIAnimationStarter final : public UIBehaviour_Component {
public:
    UIAnimationStarter(Node& node, std::string animationName, bool ignoreOnEnable = false);

    void Activated() override;

    std::string animationName;
    bool ignoreOnEnable;

protected:
    void OnCreated() override;

private:
    StateAnimator* _animator = nullptr;
};

} // namespace vistrel
