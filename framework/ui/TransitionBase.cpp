/*
 * Brings a screen root's content into view at the origin and sends it out of view, either at once
 * or through a tween of alpha, position or scale. Activate and Deactivate leave on the root
 * whatever can stop them: a scheduled call for the instant toggle, a function that kills the tween
 * for the others. None of them stops an earlier transition, so the caller runs StopTransition
 * first, as UIBehaviour does.
 */
#include "framework/ui/TransitionBase.h"

#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"
#include "engine/tween/SceneTweens.h"
#include "framework/ui/UIBehaviour.h"
#include "framework/ui/UISystem.h"

namespace vistrel {

namespace {

// Where hidden content waits: far outside any screen, so it neither draws nor takes hits.
constexpr Vector2 Away{10000, 10000};

void Show(UIBehaviour& root)
{
    root.Content().Transform().SetLocalPosition({0, 0});
}

void Hide(UIBehaviour& root)
{
    root.Content().Transform().SetLocalPosition(Away);
}

// Overwrites the root's stop function without calling it, so an earlier tween must be stopped
// beforehand or nothing on the root can kill it any more. The lambda is mutable because Kill acts
// on its own copy of the handle.
template <typename Handle> void Keep(UIBehaviour& root, Handle handle)
{
    root.stopTransitionTween = [handle]() mutable { handle.Kill(); };
}

// The group sits on the root's node, not on the content, and is added at first use, so a root
// without one can still fade.
CanvasGroup& GroupOf(UIBehaviour& root)
{
    auto* group = root.GetNode().GetComponent<CanvasGroup>();
    return group ? *group : root.GetNode().AddComponent<CanvasGroup>();
}

} // namespace

// ---- Instant toggle -----------------------------------------------------------------

void TransitionInstantToggle::Activate(UIBehaviour& root)
{
    Show(root);
}

void TransitionInstantToggle::Deactivate(UIBehaviour& root)
{
    UIBehaviour* target = &root;
    // The content stays in sight for the whole duration, 0.25 by default. Storing the call on the
    // root lets StopTransition cancel it when the root reopens in that time.
    root.transitionRoutine
        = root.System().GetScheduler().After(duration, [target] { Hide(*target); });
}

void TransitionInstantToggle::InstantShow(UIBehaviour& root)
{
    Show(root);
}

void TransitionInstantToggle::InstantHide(UIBehaviour& root)
{
    Hide(root);
}

// ---- Tweened transitions ----------------------------------------------------------

void TweenedTransition::InstantShow(UIBehaviour& root)
{
    Show(root);
    // A scale tween stopped halfway would otherwise leave the content at a partial size.
    root.Content().Transform().SetLocalScale(1.0f);
}

void TweenedTransition::InstantHide(UIBehaviour& root)
{
    Hide(root);
}

// ---- Fade ---------------------------------------------------------------------------

void TransitionFade::Activate(UIBehaviour& root)
{
    // Position comes first, since the alpha tween alone would run on content that is still far
    // away. No starting alpha is set here.
    Show(root);
    Keep(root, _tweens.On(GroupOf(root)).Alpha(1, duration).SetEase(Ease::Linear));
}

void TransitionFade::Deactivate(UIBehaviour& root)
{
    UIBehaviour* target = &root;
    Keep(root,
        _tweens.On(GroupOf(root)).Alpha(0, duration).SetEase(Ease::Linear).OnComplete([target] {
            Hide(*target);
        }));
}

void TransitionFade::InstantShow(UIBehaviour& root)
{
    Show(root);
    GroupOf(root).SetAlpha(1);
}

void TransitionFade::InstantHide(UIBehaviour& root)
{
    // Leaves the group at zero, so the next Activate has something to fade in from.
    GroupOf(root).SetAlpha(0);
    Hide(root);
}

// ---- Move ---------------------------------------------------------------------------

namespace {

// One root size away from the origin, with y pointing up: for a root of 800 by 600, Top gives {0,
// 600} and Left gives {-800, 0}.
Vector2 Offstage(UIBehaviour& root, TransitionMove::Side side)
{
    Vector2 size = root.GetNode().Transform().Size();
    switch (side) {
    case TransitionMove::Side::Top:
        return {0, size.y};
    case TransitionMove::Side::Right:
        return {size.x, 0};
    case TransitionMove::Side::Bottom:
        return {0, -size.y};
    case TransitionMove::Side::Left:
        return {-size.x, 0};
    }
    return {0, 0};
}

} // namespace

void TransitionMove::Activate(UIBehaviour& root)
{
    Node& content = root.Content();
    // Jumps to the edge even if a slide out was cut short, so each opening slides the full
    // distance. Show isn't needed, as the tween itself ends at the origin.
    content.Transform().SetLocalPosition(Offstage(root, side));
    Keep(root, _tweens.On(content).LocalPosition({0, 0}, duration).SetEase(Ease::OutQuint));
}

void TransitionMove::Deactivate(UIBehaviour& root)
{
    UIBehaviour* target = &root;
    Keep(root,
        _tweens.On(root.Content())
            .LocalPosition(Offstage(root, side), duration)
            .SetEase(Ease::InCubic)
            .OnComplete([target] { Hide(*target); }));
}

// ---- Scale --------------------------------------------------------------------------

void TransitionScale::Activate(UIBehaviour& root)
{
    Node& content = root.Content();
    Show(root);
    content.Transform().SetLocalScale(0.0f);
    Keep(root, _tweens.On(content).Scale(1.0f, duration).SetEase(Ease::OutBack));
}

void TransitionScale::Deactivate(UIBehaviour& root)
{
    UIBehaviour* target = &root;
    Keep(root,
        _tweens.On(root.Content()).Scale(0.0f, duration).SetEase(Ease::InBack).OnComplete([target] {
            // Once the content is far away its scale returns to 1, so a later show that doesn't
            // touch the scale finds it at full size.
            Hide(*target);
            target->Content().Transform().SetLocalScale(1.0f);
        }));
}

} // namespace vistrel
