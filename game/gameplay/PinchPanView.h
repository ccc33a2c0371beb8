#pragma once
// Lets the player zoom a picture with two pointers and pan it with one, inside a fixed
// frame (the content's parent, usually a Mask): the spread between two fingers changes
// the zoom about their midpoint, and one finger drags the picture. The picture always
// covers its frame. It sits on the node whose area takes the touches, which may be
// larger than the frame, so a wide mouse-wheel pinch still lands on it. It is the
// showcase's own small gesture; the game's boards have theirs.
//
//     PinchPanView& view = card.AddComponent<PinchPanView>(picture);
//     view.maximumZoom = 2;

#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"

#include <vector>

namespace vistrel {

class PinchPanView final : public Component {
public:
    // `content` is centred in its parent (anchors and pivot are set to the middle).
    PinchPanView(Node& node, Node& content);

    float minimumZoom = 1;
    float maximumZoom = 2;
    // Screen pixels of added finger spread that add one to the zoom.
    float spreadPerZoom = 256;

    float Zoom() const;
    // The content's centre relative to the frame's centre, in the frame's units.
    Vector2 Offset() const;
    // Zooms keeping the frame point under `frameCentre` (frame units) where it is.
    void SetZoom(float zoom, Vector2 frameCentre = {});
    void SetOffset(Vector2 offset);

    uint32_t PointerHandlers() const override
    {
        return HandlesPointerDown | HandlesPointerUp | HandlesDrag;
    }
    void OnPointerDown(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;

protected:
    void OnDisabled() override { _pointers.clear(); }

private:
    struct Pointer {
        int id = 0;
        Vector2 screen;
    };
    // The two fingers as of the pinch's last step.
    struct Pinch {
        float zoom = 1;
        float spread = 0;
        Vector2 contentPoint; // under the midpoint, in unzoomed content units
    };

    Pointer* FindPointer(int id);
    Vector2 ToFrame(Vector2 screen) const;
    Vector2 Midpoint() const;
    float Spread() const;
    void BeginPinch();
    // Places the content at `offset` and `zoom`, pulled back so it covers the frame.
    void Apply(Vector2 offset, float zoom);

    Node& _content;
    std::vector<Pointer> _pointers; // the first two down; others are ignored
    Pinch _pinch;
};

} // namespace vistrel
