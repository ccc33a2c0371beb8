/*
 * Shows level loading progress as the width of its own node. Reports from the level manager start
 * a tween from the current progress, and each tween step goes through SetProgress, which keeps the
 * number and the width together.
 */
#include "game/flow/LoadingLevelProgressBar.h"

#include "engine/scene/Node.h"
#include "engine/tween/TweenEngine.h"
#include "game/levels/LevelManager.h"

#include <algorithm>

namespace vistrel {

LoadingLevelProgressBar::LoadingLevelProgressBar(
    Node& node, LevelManager& levelManager, TweenEngine& tweens)
    : UIBehaviour_Component(node)
    , _levelManager(levelManager)
    , _tweens(tweens)
{
}

LoadingLevelProgressBar::~LoadingLevelProgressBar()
{
    // The running tween's callback captures this object.
    _tweens.KillOwnedBy(this);
}

void LoadingLevelProgressBar::OnStart()
{
    _fullWidth = GetNode().Transform().Size().x;
    _progressReports = _levelManager.SubscribeToLevelLoadingProgress(
        [this](float progress) { OnLevelLoadingProgress(progress); });
}

void LoadingLevelProgressBar::Activated()
{
    UIBehaviour_Component::Activated();
    // A glide left over from an earlier load would otherwise overwrite the zero.
    _tweens.KillOwnedBy(this);
    SetProgress(0);
}

void LoadingLevelProgressBar::OnLevelLoadingProgress(float progress)
{
    // Only one glide may write the width; the new one picks up at _progress, wherever the old one
    // had got to.
    _tweens.KillOwnedBy(this);
    _tweens
        .Value(_progress, std::clamp(progress, 0.0f, 1.0f), TweenSeconds,
            [this](float value) { SetProgress(value); })
        .SetOwner(this);
}

void LoadingLevelProgressBar::SetProgress(float progress)
{
    _progress = progress;
    GetNode().Transform().SetWidth(_fullWidth * progress);
}

} // namespace vistrel
