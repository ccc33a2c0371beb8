/*
 * Turns one or two tracked pointers into the scale and anchored position of a content node, which
 * themselves serve as the stored zoom and offset. Pointer positions are kept in screen pixels, and
 * ToFrame converts them to units measured from the parent's centre. One pointer moves the offset
 * through SetOffset, while two are compared with the snapshot in _pinch. Both paths, like SetZoom,
 * end in Apply, which enforces the limits.
 */
#include "game/gameplay/PinchPanView.h"

#include "engine/scene/Node.h"
#include "engine/scene/PointerEvent.h"

#include <algorithm>

namespace vistrel {

PinchPanView::PinchPanView(Node& node, Node& content)
    : Component(node)
    , _content(content)
{
    RectTransform& rect = content.Transform();
    rect.SetAnchor({0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition({});
}

float PinchPanView::Zoom() const
{
    return _content.Transform().LocalScale().x;
}

Vector2 PinchPanView::Offset() const
{
    return _content.Transform().AnchoredPosition();
}

void PinchPanView::SetZoom(float zoom, Vector2 frameCentre)
{
    // Must be worked out with the old zoom and offset. From zoom 1 and offset 0, frame x 100 is
    // content point 100; at zoom 2 the new offset is 100 - 200 = -100, which puts that point back
    // at 100.
    Vector2 contentPoint = (frameCentre - Offset()) / Zoom();
    // Clamped before the offset is derived from it; clamping in Apply alone would pair the offset
    // with a zoom that is not used.
    zoom = std::clamp(zoom, minimumZoom, maximumZoom);
    Apply(frameCentre - contentPoint * zoom, zoom);
}

void PinchPanView::SetOffset(Vector2 offset)
{
    Apply(offset, Zoom());
}

// ============================================================================
// Pointers
// ============================================================================

void PinchPanView::OnPointerDown(PointerEvent& event)
{
    if (_pointers.size() >= 2 || FindPointer(event.pointerId))
        return;
    _pointers.push_back({event.pointerId, event.position});
    if (_pointers.size() == 2)
        BeginPinch();
}

void PinchPanView::OnDrag(PointerEvent& event)
{
    Pointer* pointer = FindPointer(event.pointerId);
    if (!pointer)
        return;
    Vector2 previous = pointer->screen;
    pointer->screen = event.position;
    if (_pointers.size() == 1) {
        // Subtracting two converted points cancels the frame's centre and leaves the finger's
        // movement in frame units.
        SetOffset(Offset() + ToFrame(event.position) - ToFrame(previous));
        return;
    }
    // With spreadPerZoom at 256, fingers 128 pixels further apart than at the last step add 0.5 to
    // the zoom.
    float zoom = std::clamp(
        _pinch.zoom + (Spread() - _pinch.spread) / spreadPerZoom, minimumZoom, maximumZoom);
    // The midpoint is read afresh, so two fingers moving together pan the content even when their
    // spread stays the same.
    Apply(Midpoint() - _pinch.contentPoint * zoom, zoom);
    // The next step starts from here: a pinch that ran into a limit or an edge answers
    // at once when it turns back, instead of first undoing the overshoot.
    BeginPinch();
}

void PinchPanView::OnPointerUp(PointerEvent& event)
{
    // The finger left over after a pinch pans on from where it is.
    std::erase_if(_pointers, [&](const Pointer& p) { return p.id == event.pointerId; });
}

PinchPanView::Pointer* PinchPanView::FindPointer(int id)
{
    auto found = std::find_if(
        _pointers.begin(), _pointers.end(), [id](const Pointer& p) { return p.id == id; });
    return found == _pointers.end() ? nullptr : &*found;
}

// ============================================================================
// Geometry
// ============================================================================

Vector2 PinchPanView::ToFrame(Vector2 screen) const
{
    const RectTransform* frame = _content.Parent() ? &_content.Parent()->Transform() : nullptr;
    if (!frame)
        return screen;
    return frame->ScreenToLocal(screen) - frame->LocalRect().Center();
}

Vector2 PinchPanView::Midpoint() const
{
    return ToFrame((_pointers[0].screen + _pointers[1].screen) / 2);
}

float PinchPanView::Spread() const
{
    return Vector2::Distance(_pointers[0].screen, _pointers[1].screen);
}

void PinchPanView::BeginPinch()
{
    // Read back from the node, so the snapshot holds what Apply let through and not what the
    // fingers asked for. Needs two tracked pointers.
    _pinch.zoom = Zoom();
    _pinch.spread = Spread();
    _pinch.contentPoint = (Midpoint() - Offset()) / _pinch.zoom;
}

void PinchPanView::Apply(Vector2 offset, float zoom)
{
    zoom = std::clamp(zoom, minimumZoom, maximumZoom);
    Vector2 frame = _content.Parent() ? _content.Parent()->Transform().Size() : Vector2{};
    // Content 400 wide at zoom 2 in a frame 300 wide has 500 to spare, so it may move 250 either
    // way. Content smaller than the frame gives a negative value, which becomes a limit of 0 and
    // keeps it centred.
    Vector2 spare = _content.Transform().Size() * zoom - frame;
    Vector2 limit{std::max(0.0f, spare.x / 2), std::max(0.0f, spare.y / 2)};
    RectTransform& rect = _content.Transform();
    rect.SetLocalScale(Vector3{zoom, zoom, 1});
    rect.SetAnchoredPosition(
        {std::clamp(offset.x, -limit.x, limit.x), std::clamp(offset.y, -limit.y, limit.y)});
}

} // namespace vistrel
