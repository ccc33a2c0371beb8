/*
 * Turns pointer events into taps, pans and pinches, and applies the same zoom and pan to both
 * pictures so they keep showing the same part. OnPointerDown assigns a finger to one of two slots
 * and records where the gesture began, OnDrag moves the pictures against that start, and
 * OnPointerUp judges a tap and frees the slot. The _zoom flag holds from the second finger's touch
 * until either finger lifts.
 */
#include "game/gameplay/ImageGestures.h"

#include "engine/core/Clock.h"
#include "engine/scene/Node.h"
#include "engine/scene/PointerEvent.h"
#include "engine/scene/Scene.h"
#include "game/gameplay/BoardLinks.h"
#include "game/gameplay/ImageGestureDisplay.h"

namespace vistrel {

ImageGestures::ImageGestures(Node& node, const Clock& clock, BoardGameLink& gameManager,
    GestureBoard& levelUI, ImageGestureDisplay& upperGestureDisplay,
    ImageGestureDisplay& lowerGestureDisplay)
    : UIBehaviour_Component(node)
    , _clock(clock)
    , _gameManager(gameManager)
    , _levelUI(levelUI)
    , _upper(upperGestureDisplay)
    , _lower(lowerGestureDisplay)
{
}

void ImageGestures::OnDisabled()
{
    // A slot left taken would make the next first touch count as a second finger and start a
    // pinch.
    _finger1ID = -1;
    _finger2ID = -1;
    _zoom = false;
}

void ImageGestures::OnPointerDown(PointerEvent& event)
{
    if (event.hitNode.Get() != &GetNode())
        return;
    if (_finger1ID == -1) {
        _finger1ID = event.pointerId;
        _finger1StartPosition = event.position;
        _finger1Position = event.position;
        _mouseDownTime = _clock.RealTimeSinceStart();
        return;
    }
    // A third finger takes over from the second.
    _finger2ID = event.pointerId;
    _zoom = true;
    _finger2Position = event.position;
    _startZoomValue = _upper.GetZoom();
    _startFingerDistance = _finger1Position - _finger2Position;
    // The picture the fingers are nearer, however the two are arranged.
    Vector2 middle = (_finger1Position + _finger2Position) / 2;
    // Chosen once per pinch, so the zoom centre does not jump between pictures as the fingers
    // move; a tie goes to the upper one.
    _zoomingInOnUpperImage = FrameDistance(_upper, middle) <= FrameDistance(_lower, middle);
}

void ImageGestures::OnDrag(PointerEvent& event)
{
    bool first = event.pointerId == _finger1ID;
    bool second = event.pointerId == _finger2ID;
    if (!first && !second)
        return;
    Vector2 pan = ToPictureUnits(event.delta);
    if (_zoom) {
        if (first)
            _finger1Position += event.delta;
        else
            _finger2Position += event.delta;
        Vector2 middle = (_finger1Position + _finger2Position) / 2;
        ImageGestureDisplay& target = _zoomingInOnUpperImage ? _upper : _lower;
        RectTransform& rect = target.Transform();
        // ScreenToLocal measures from the picture's centre, while SetZoom wants the bottom-left
        // corner, so half the size is added.
        Vector2 pivot = rect.ScreenToLocal(middle) + rect.Size() / 2;
        Vector2 fingers = _finger1Position - _finger2Position;
        // From zoom 1, fingers spreading from 200 to 328 pixels give 1 + 128 / 256 = 1.5.
        float zoom
            = _startZoomValue + (fingers.Length() - _startFingerDistance.Length()) / ZoomModifier;
        _upper.SetZoom(zoom, pivot);
        _lower.SetZoom(zoom, pivot);
        // Spreading on past a limit is not banked: turning back answers at once.
        if (zoom != _upper.GetZoom()) {
            // If 2.3 was asked and 2 applied, the pinch now starts from 2 at the present spread,
            // so closing by 64 pixels gives 1.75 straight away.
            _startZoomValue = _upper.GetZoom();
            _startFingerDistance = fingers;
        }
        // Both fingers share the pan: its midpoint moves half as far as one finger.
        pan = pan * 0.5f;
    }
    // The pan follows the zoom, so its limits are those of the new scale.
    _upper.AddToPosition(pan);
    _lower.AddToPosition(pan);
    _levelUI.OnImageTransformChanged();
}

float ImageGestures::FrameDistance(const ImageGestureDisplay& picture, Vector2 screenPoint)
{
    // The frame holds still while the picture in it pans and zooms.
    const Node* frame = picture.GetNode().Parent();
    const RectTransform& rect = frame ? frame->Transform() : picture.Transform();
    Rect area = rect.LocalRect();
    Vector2 centre{area.x + area.width / 2, area.y + area.height / 2};
    return (rect.ScreenToLocal(screenPoint) - centre).Length();
}

Vector2 ImageGestures::ToPictureUnits(Vector2 screenMovement) const
{
    // The pictures' pans are in their parent's units; both parents are alike, so one
    // conversion keeps the two pans equal.
    const Node* parent = _upper.GetNode().Parent();
    if (!parent)
        return screenMovement;
    Vector2 world = screenMovement / GetScene().PixelsPerWorldUnit();
    // ApplyVector turns and scales the movement without adding the parent's position. At 2 pixels
    // per world unit under a parent scaled by 0.5, 10 pixels become 5 world units and then 10
    // picture units.
    return parent->Transform().WorldMatrix().Inverse().ApplyVector(world);
}

void ImageGestures::OnPointerUp(PointerEvent& event)
{
    bool first = event.pointerId == _finger1ID;
    bool second = event.pointerId == _finger2ID;
    if (!first && !second)
        return;
    if (!_zoom) {
        // Compares the end points, not the path: 30 pixels in 0.2 seconds is a tap, exactly 50
        // pixels is not.
        bool shortMove = Vector2::Distance(_finger1StartPosition, event.position) < MaxTapDistance;
        bool quick = _clock.RealTimeSinceStart() - _mouseDownTime < MaxTapSeconds;
        if (shortMove && quick)
            JudgeTap(event.position);
    }
    if (second)
        _finger2ID = -1;
    if (first)
        _finger1ID = -1;
    // Comes after the slots are freed, so one lifted finger ends the pinch and reports it once;
    // the other keeps its slot and can go on panning.
    if (_zoom && (_finger1ID == -1 || _finger2ID == -1)) {
        _zoom = false;
        _levelUI.TrackPinch();
    }
}

void ImageGestures::JudgeTap(Vector2 position)
{
    // Each check rules out a tap that must not count as a mistake; what remains is an error if it
    // lies on either picture.
    if (_gameManager.LevelLostScreenShown())
        return;
    if (_levelUI.PointTouchesMarker(position))
        return;
    if (_levelUI.ShowingHint())
        return;
    if (_upper.IsPointWithinBounds(position) || _lower.IsPointWithinBounds(position))
        _gameManager.DisplayError(position);
}

} // namespace vistrel
