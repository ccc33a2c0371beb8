/*
 * Sizes and scales a root canvas so that its reference area fits the screen, centred on its
 * anchor.
 */
#include "engine/scene/Canvas.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace vistrel {

Canvas::Canvas(Node& node, Vector2 referenceResolution)
    : Component(node)
    , _referenceResolution(referenceResolution)
{
}

bool Canvas::IsRootCanvas() const
{
    return GetNode().Parent() == nullptr;
}

float Canvas::ScaleFactor() const
{
    Vector2 screen = GetScene().ScreenSize();
    // The smaller ratio keeps both axes visible.
    return std::min(screen.x / _referenceResolution.x, screen.y / _referenceResolution.y);
}

void Canvas::Fit()
{
    if (!IsRootCanvas())
        return;
    Vector2 screen = GetScene().ScreenSize();
    float scale = ScaleFactor();
    RectTransform& rect = Transform();
    rect.SetAnchor({0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition({0, 0});
    rect.SetLocalRotation(0);
    // The tighter axis keeps its reference length and the other grows: a 1080 x 2400 screen has
    // scale min(1, 1.25) = 1, giving 1080 x 2400 units.
    rect.SetSizeDelta(screen / scale);
    // Canvas units to world units: the screen's height is 10 world units.
    float worldPerUnit = scale / GetScene().PixelsPerWorldUnit();
    rect.SetLocalScale(worldPerUnit);
}

} // namespace vistrel
