/*
 * Zooms and pans one picture while keeping it over the rectangle recorded by Activated. SetZoom
 * and AddToPosition move the picture first and then let CheckPosition pull it back, so a caller
 * may pass a movement that overshoots. CheckPosition works from the current scale, so a new scale
 * has to be set before it runs.
 */
#include "game/gameplay/ImageGestureDisplay.h"

#include "engine/scene/Image.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace vistrel {

ImageGestureDisplay::ImageGestureDisplay(Node& node)
    : UIBehaviour_Component(node)
{
    Activated();
}

void ImageGestureDisplay::Activated()
{
    UIBehaviour_Component::Activated();
    RectTransform& rect = Transform();
    Vector2 position = rect.AnchoredPosition();
    Vector2 size = rect.Size();
    _imageBounds = {position.x - size.x / 2, position.x + size.x / 2, position.y - size.y / 2,
        position.y + size.y / 2};
}

float ImageGestureDisplay::GetZoom() const
{
    return Transform().LocalScale().x;
}

void ImageGestureDisplay::SetZoom(float value, Vector2 pivot)
{
    RectTransform& rect = Transform();
    float old = GetZoom();
    value = std::clamp(value, MinimumZoom, MaximumZoom);
    rect.SetLocalScale(Vector3{value, value, rect.LocalScale().z});
    Vector2 size = rect.Size();
    // Scaling about the centre pushes the pivot outward, and this shift undoes that. With a width
    // of 400, pivot x 300 and zoom 1 to 1.5, the offset 100 becomes 150, so the picture moves by
    // -50. It needs the clamped value, or the picture would slide when already at a limit.
    rect.SetAnchoredPosition(rect.AnchoredPosition() - (pivot - size / 2) * (value - old));
    CheckPosition();
}

void ImageGestureDisplay::AddToPosition(Vector2 delta)
{
    Transform().SetAnchoredPosition(Transform().AnchoredPosition() + delta);
    CheckPosition();
}

void ImageGestureDisplay::CheckPosition()
{
    RectTransform& rect = Transform();
    Vector2 size = rect.Size();
    Vector3 scale = rect.LocalScale();
    float ex = size.x * scale.x * 0.5f;
    float ey = size.y * scale.y * 0.5f;
    Vector2 p = rect.AnchoredPosition();
    // With bounds -200 to 200 and a width of 400 at zoom 1.5, ex is 300 and p.x stays within -100
    // to 100. At zoom 1 just the rest position fits, so a pan has no effect.
    if (_imageBounds.minimumX < p.x - ex)
        p.x = _imageBounds.minimumX + ex;
    if (p.x + ex < _imageBounds.maximumX)
        p.x = _imageBounds.maximumX - ex;
    if (_imageBounds.minimumY < p.y - ey)
        p.y = _imageBounds.minimumY + ey;
    if (p.y + ey < _imageBounds.maximumY)
        p.y = _imageBounds.maximumY - ey;
    rect.SetAnchoredPosition(p);
}

void ImageGestureDisplay::CheckScale()
{
    RectTransform& rect = Transform();
    float zoom = std::clamp(GetZoom(), MinimumZoom, MaximumZoom);
    rect.SetLocalScale(Vector3{zoom, zoom, rect.LocalScale().z});
}

void ImageGestureDisplay::ResetTransform()
{
    Transform().SetAnchoredPosition({0, 0});
    Transform().SetLocalScale(1);
    CheckPosition();
    CheckScale();
}

bool ImageGestureDisplay::IsPointWithinBounds(Vector2 screenPoint) const
{
    return Transform().ContainsScreenPoint(screenPoint);
}

Vector2 ImageGestureDisplay::ScreenPointOf(Vector2 point, Vector2 design) const
{
    Rect rect = Transform().LocalRect();
    Vector2 fraction{design.x > 0 ? point.x / design.x : 0, design.y > 0 ? point.y / design.y : 0};
    // Design y runs down and local y runs up, hence the flip: y 200 of 800 lands three quarters of
    // the way up.
    return Transform().LocalToScreen(
        {rect.x + rect.width * fraction.x, rect.y + rect.height * (1 - fraction.y)});
}

void ImageGestureDisplay::SetImage(const Sprite& sprite)
{
    if (Image* image = GetNode().GetComponent<Image>())
        image->SetSprite(sprite);
}

} // namespace vistrel
