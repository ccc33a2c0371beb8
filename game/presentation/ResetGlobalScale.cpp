/*
 * Measures the vertical scale a node inherits and sets the inverse as its own.
 */
#include "game/presentation/ResetGlobalScale.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace vistrel {

void ResetGlobalScale::OnEnabled()
{
    RectTransform& rect = Transform();
    // At local scale 1 the measured scale is the parents' alone: 0.5 there gives 2 here.
    rect.SetLocalScale(1);
    const float global = rect.LossyScale().y;
    if (global == 0 || !std::isfinite(global))
        return;
    rect.SetLocalScale(1 / global);
}

} // namespace vistrel
