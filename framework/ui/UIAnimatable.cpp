/*
 * Plays an element's opening and closing tweens, keeping one current tween and at most one delayed
 * start. Open and Close both call Stop first, then ask an animation for a new tween and put the
 * element at that tween's starting value. The default animation scales the node.
 */
#include "framework/ui/UIAnimatable.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tween/SceneTweens.h"

namespace vistrel {

// ---- Scale animations ---------------------------------------------------------------

UIAnimation_Scale::UIAnimation_Scale(
    TweenEngine& tweens, Node& target, float startValue, float endValue)
    : _tweens(tweens)
    , _target(target)
    , _startValue(startValue)
    , _endValue(endValue)
{
}

TweenHandle UIAnimation_Scale::Play(int index, bool backwards)
{
    float from = backwards ? _endValue : _startValue;
    float to = backwards ? _startValue : _endValue;
    // Opening is staggered: index 4 waits 4 * 0.025 = 0.1 s, then scales for 0.2 s. Closing
    // ignores the index, so a list shrinks together.
    return _tweens.On(_target)
        .Scale(to, Duration)
        .From(Vector3{from, from, from})
        .SetEase(Ease::OutBack)
        .SetDelay(backwards ? 0.0f : static_cast<float>(index) * StaggerDelay);
}

void UIAnimation_Scale::SetStartValue(bool backwards)
{
    _target.Transform().SetLocalScale(backwards ? _endValue : _startValue);
}

// ---- The element --------------------------------------------------------------------

UIAnimatable::UIAnimatable(Node& node, TweenEngine& tweens)
    : Component(node)
    , _tweens(tweens)
{
}

UIAnimatable::~UIAnimatable()
{
    _tween.Kill();
}

void UIAnimatable::OnCreated()
{
    OpenAnimation();
}

UIAnimationBase& UIAnimatable::OpenAnimation()
{
    if (!openAnimation)
        openAnimation = std::make_unique<UIAnimation_Scale>(_tweens, GetNode());
    return *openAnimation;
}

void UIAnimatable::Stop()
{
    _pendingOpen.Cancel();
    _tween.Kill();
}

void UIAnimatable::Open(int index, float time)
{
    Stop();
    UIAnimationBase& animation = OpenAnimation();
    _tween = animation.Play(index, false);
    // Sets the starting scale now, because the tween may still be waiting out its stagger or be
    // paused below.
    animation.SetStartValue(false);
    if (addOpenTimeDelay) {
        _tween.Pause();
        TweenHandle tween = _tween;
        // This wait comes on top of the stagger inside the tween. Stop cancels it, so a Close in
        // the meantime isn't followed by a late opening.
        _pendingOpen = GetScene().GetScheduler().After(time, [tween]() mutable { tween.Play(); });
    }
}

void UIAnimatable::Close(int index)
{
    Stop();
    // Without a closing animation the opening one runs in reverse, even when closePlayBackwards is
    // false.
    if (closePlayBackwards || !closeAnimation) {
        UIAnimationBase& animation = OpenAnimation();
        _tween = animation.Play(index, true);
        animation.SetStartValue(true);
        return;
    }
    _tween = closeAnimation->Play(index, false);
    closeAnimation->SetStartValue(false);
}

} // namespace vistrel
