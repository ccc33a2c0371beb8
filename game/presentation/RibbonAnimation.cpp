/*
 * Runs two tweens side by side, one on the ribbon's width and one on its label's alpha. The
 * constructor takes the node's current width as the one to return to, so the node must have its
 * final size by then. Each opening resets both values before it starts the tweens.
 */
#include "game/presentation/RibbonAnimation.h"

#include "engine/scene/Node.h"
#include "engine/scene/Text.h"
#include "engine/tween/SceneTweens.h"

namespace vistrel {

namespace {

// The first label below the node, hidden ones included.
Text* FirstLabel(const Node& node)
{
    // Depth first: a child's whole subtree is searched before its next sibling.
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        Node& child = node.Child(i);
        if (Text* text = child.GetComponent<Text>())
            return text;
        if (Text* found = FirstLabel(child))
            return found;
    }
    return nullptr;
}

} // namespace

RibbonAnimation::RibbonAnimation(Node& node, TweenEngine& tweens)
    : UIBehaviour_Component(node)
    , width(node.Transform().Width())
    , _tweens(tweens)
    , _tmp(FirstLabel(node))
{
}

void RibbonAnimation::Activated()
{
    UIBehaviour_Component::Activated();
    _tweens.On(GetNode()).Kill();
    Transform().SetWidth(StartWidth);
    // OutBack runs past its target before it settles, so the ribbon is briefly wider than `width`.
    _tweens.On(GetNode()).Width(width, duration).SetEase(Ease::OutBack);
    if (_tmp) {
        _tweens.On(_tmp->GetNode()).Kill();
        Color hidden = _tmp->GetColor();
        hidden.a = 0;
        _tmp->SetColor(hidden);
        _tweens.On(*_tmp).Alpha(1, duration).SetEase(Ease::OutBack);
    }
}

void RibbonAnimation::Deactivated()
{
    UIBehaviour_Component::Deactivated();
    // A ribbon closed mid-way is whole again the next time it is seen.
    _tweens.On(GetNode()).Kill(true);
    if (_tmp)
        _tweens.On(_tmp->GetNode()).Kill(true);
}

} // namespace vistrel
