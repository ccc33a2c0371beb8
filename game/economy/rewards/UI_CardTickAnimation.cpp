#include "game/economy/rewards/UI_CardTickAnimation.h"

#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"
#include "engine/tween/SceneTweens.h"

namespace vistrel {

UI_CardTickAnimation::UI_CardTickAnimation(Node& node, TweenEngine& tweens)
    : Component(node)
    , _tweens(tweens)
{
}

UI_CardTickAnimation::~UI_CardTickAnimation()
{
    _tweens.KillOwnedBy(this);
}

void UI_CardTickAnimation::PlayAnimation()
{
    // Both parts may sit on one node, whose tweens are killed together: first stop the
    // last play, then start both.
    Stop();
    // The start values hold through the delay: the tick is invisible and large until it
    // comes in.
    if (group) {
        group->SetAlpha(0);
        _tweens.On(*group)
            .Alpha(1, Duration)
            .SetEase(Ease::InOutSine)
            .SetDelay(Delay)
            .SetOwner(this);
    }
    if (rect) {
        rect->Transform().SetLocalScale(StartScale);
        _tweens.On(*rect)
            .Scale(1, Duration)
            .SetEase(Ease::InOutSine)
            .SetDelay(Delay)
            .SetOwner(this);
    }
}

void UI_CardTickAnimation::Cancel()
{
    Stop();
    if (group)
        group->SetAlpha(0);
}

void UI_CardTickAnimation::Stop()
{
    _tweens.KillOwnedBy(this);
}

} // namespace vistrel
