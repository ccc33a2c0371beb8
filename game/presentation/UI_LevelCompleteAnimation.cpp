/*
 * Plays two independent tween chains, one on the group's alpha and one on the picture's scale,
 * each starting its second half when its first completes. Equal durations keep them in step: 0.83
 * s in, 0.66 s held and 0.5 s out make 1.99 s. Only the alpha chain shows the stars, so without a
 * group they stay hidden.
 */
#include "game/presentation/UI_LevelCompleteAnimation.h"

#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TweenEngine.h"

namespace vistrel {

UI_LevelCompleteAnimation::UI_LevelCompleteAnimation(Node& node, TweenEngine& tweens)
    : Component(node)
    , _tweens(tweens)
{
}

void UI_LevelCompleteAnimation::PlayAnim()
{
    if (stars)
        stars->SetActive(false);
    // Both first: the group and the picture may be one node.
    if (imageCanvasGroup)
        _tweens.KillTweensOf(&imageCanvasGroup->GetNode());
    if (imageRect)
        _tweens.KillTweensOf(imageRect);
    if (imageCanvasGroup) {
        CanvasGroup& group = *imageCanvasGroup;
        group.SetAlpha(0);
        _tweens.On(group).Alpha(1, InSeconds).SetEase(Ease::InOutSine).OnComplete([this] {
            if (stars)
                stars->SetActive(true);
            // The member is read again when the fade-in ends, so the pointer must still be set by
            // then.
            _tweens.On(*imageCanvasGroup)
                .Alpha(0, OutSeconds)
                .SetEase(Ease::InOutSine)
                .SetDelay(HoldSeconds)
                .OnComplete([this] {
                    if (stars)
                        stars->SetActive(false);
                });
        });
    }
    if (imageRect) {
        Node& picture = *imageRect;
        picture.Transform().SetLocalScale(StartScale);
        _tweens.On(picture).Scale(1, InSeconds).SetEase(Ease::InOutSine).OnComplete([this] {
            _tweens.On(*imageRect)
                .Scale(EndScale, OutSeconds)
                .SetEase(Ease::InOutSine)
                .SetDelay(HoldSeconds);
        });
    }
}

} // namespace vistrel
