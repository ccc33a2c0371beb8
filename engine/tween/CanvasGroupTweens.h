#pragma once
// A canvas group's alpha tween, which fades the whole subtree below it. Counts as a
// tween of the group's node; see NodeTweens.
//
//     tweens.On(cardList).Alpha(1, 0.492f).SetEase(Ease::InOutSine);

#include "engine/scene/CanvasGroup.h"
#include "engine/tween/NodeTweens.h"

namespace vistrel {

class CanvasGroupTweens final : public NodeTweens {
public:
    CanvasGroupTweens(TweenEngine& engine, CanvasGroup& group)
        : NodeTweens(engine, group.GetNode())
        , _group(group)
    {
    }

    PropertyTweenHandle<float> Alpha(float end, float duration)
    {
        CanvasGroup* group = &_group;
        return Engine().To<float>(
            Target(), [group] { return group->Alpha(); },
            [group](float alpha) { group->SetAlpha(alpha); }, end, duration);
    }

private:
    CanvasGroup& _group;
};

inline CanvasGroupTweens TweensOf(TweenEngine& engine, CanvasGroup& group)
{
    return {engine, group};
}

} // namespace vistrel
