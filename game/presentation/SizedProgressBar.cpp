/*
 * Drives the fill in two ways, by its size over time or by its position at once; either call first
 * stops the fill's running tween.
 */
#include "game/presentation/SizedProgressBar.h"

#include "engine/scene/Node.h"
#include "engine/tween/SceneTweens.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

void SizedProgressBar::SetFillAmount(float value)
{
    _fillAmount = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    const Vector2 size = Transform().Size();
    // A new amount replaces the one still on its way.
    _tweens.On(_fillBar).Kill();
    _tweens.On(_fillBar).Size({size.x * _fillAmount, size.y}, FillSeconds).SetEase(Ease::Linear);
}

void SizedProgressBar::SetFillAmountInstant(float value)
{
    _fillAmount = value;
    _tweens.On(_fillBar).Kill();
    // On a bar 400 wide, 0.25 puts the fill at x = -300.
    _fillBar.Transform().SetAnchoredPosition({-(Transform().Width() * (1 - value)), 0});
}

} // namespace vistrel
