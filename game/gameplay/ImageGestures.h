#pragma once
// Reads the touches over both pictures and decides what each one is: a short touch is a
// tap (a find or a mistake), one finger drags both pictures, two fingers zoom both about
// the same point. Zoom and pan limits are each picture's own business
// (ImageGestureDisplay); what a tap finds is the board's (LevelUI).

#include "engine/core/Vector2.h"
#include "framework/ui/UIBehaviour_Component.h"

namespace vistrel {

class BoardGameLink;
class Clock;
class ImageGestureDisplay;

// The part of the board the gestures report to.
class GestureBoard {
public:
    virtual ~GestureBoard() = default;
    virtual bool PointTouchesMarker(Vector2 screenPoint) = 0;
    virtual bool ShowingHint() const = 0;
    virtual void OnImageTransformChanged() = 0;
    virtual void TrackPinch() = 0;
};

class ImageGestures final : public UIBehaviour_Component {
public:
    // Largest finger travel of a tap, in screen pixels.
    static constexpr float MaxTapDistance = 50;
    // Longest press of a tap, in real seconds.
    static constexpr double MaxTapSeconds = 0.5;
    // Screen pixels of finger spread per unit of zoom.
    static constexpr float ZoomModifier = 256;

    ImageGestures(Node& node, const Clock& clock, BoardGameLink& gameManager, GestureBoard& levelUI,
        ImageGestureDisplay& upperGestureDisplay, ImageGestureDisplay& lowerGestureDisplay);

    bool IsRaycastTarget() const override { return true; }
    uint32_t PointerHandlers() const override
    {
        return HandlesPointerDown | HandlesPointerUp | HandlesDrag;
    }
    void OnPointerDown(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;

    bool Zooming() const { return _zoom; }
    int FirstFinger() const { return _finger1ID; }
    int SecondFinger() const { return _finger2ID; }

protected:
    void OnDisabled() override;

private:
    void JudgeTap(Vector2 position);
    // A movement on screen (pixels) as the same movement of the pictures (canvas units),
    // so the picture under a finger follows it at any window size and pixel density.
    Vector2 ToPictureUnits(Vector2 screenMovement) const;
    // How far a screen point is from the centre of the frame a picture sits in.
    static float FrameDistance(const ImageGestureDisplay& picture, Vector2 screenPoint);

    const Clock& _clock;
    BoardGameLink& _gameManager;
    GestureBoard& _levelUI;
    ImageGestureDisplay& _upper;
    ImageGestureDisplay& _lower;

    int _finger1ID = -1;
    int _finger2ID = -1;
    Vector2 _finger1StartPosition;
    Vector2 _finger1Position;
    Vector2 _finger2Position;
    Vector2 _startFingerDistance;
    double _mouseDownTime = 0;
    float _startZoomValue = 1;
    bool _zoom = false;
    bool _zoomingInOnUpperImage = false;
};

} // namespace vistrel
