/*
 * Computes one uniform scale from the free height, then lowers it if the picture would be too
 * wide. It runs at start and again on each safe area change.
 */
#include "game/presentation/GameSafeArea.h"

#include "engine/scene/Canvas.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace vistrel {

void GameSafeArea::OnStart()
{
    _changed = _safeAreaChanged.Subscribe([this] { Fit(); });
    // Measured once and before the first fit; until then the height is 0 and Fit leaves the scale
    // alone.
    _rectHeight = Transform().Height();
    Fit();
}

void GameSafeArea::Fit()
{
    if (!safeAreaRect || !parentRect || !imageRect || !canvas)
        return;
    // A block of no height has no scale that fits it: it stays as it is.
    if (!(_rectHeight > 0))
        return;
    const float anchored = parentRect->Transform().AnchoredPosition().y;
    const float safeHeight = safeAreaRect->Transform().Height();
    // An offset of -100, a safe height of 1000 and a padding of 100 leave 800; a block 1000 high
    // gets 0.8.
    float scale = std::abs(anchored + safeHeight - bottomPadding) / _rectHeight;
    const float width = imageRect->Transform().Width();
    const float limit = canvas->ReferenceResolution().x - 2 * horizontalMargins;
    // At 0.8 a width of 1000 takes 800; with a limit of 720 the scale drops to 0.72.
    if (width > 0 && scale * width > limit)
        scale = std::max(0.0f, limit) / width;
    Transform().SetLocalScale(scale);
    Layout::RebuildNow(*parentRect);
}

} // namespace vistrel
