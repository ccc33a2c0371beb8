/*
 * Finds the animator when the component is created and plays its named state on opening.
 */
#include "game/presentation/UIAnimationStarter.h"

#include "engine/scene/Node.h"
#include "game/presentation/StateAnimator.h"

namespace vistrel {

UIAnimationStarter::UIAnimationStarter(Node& node, std::string animationName, bool ignoreOnEnable)
    : UIBehaviour_Component(node)
    , animationName(std::move(animationName))
    , ignoreOnEnable(ignoreOnEnable)
{
}

void UIAnimationStarter::OnCreated()
{
    _animator = GetNode().GetComponent<StateAnimator>();
    if (_animator && ignoreOnEnable)
        _animator->SetEnabled(false);
}

void UIAnimationStarter::Activated()
{
    UIBehaviour_Component::Activated();
    if (ignoreOnEnable) {
        // The flag is used up here, so the second opening goes on to the animator.
        ignoreOnEnable = false;
        return;
    }
    if (!_animator)
        return;
    // Must come before Play, which refuses while the animator is disabled.
    _animator->SetEnabled(true);
    _animator->Play(animationName);
}

} // namespace vistrel
