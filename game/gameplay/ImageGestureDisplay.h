#pragma once
// One of the two zoomable pictures: applies a zoom about a point and a pan, always kept
// covering the rectangle the picture had when the board opened. It does not read
// pointers (ImageGestures does) and knows nothing of the other picture.

#include "engine/core/Vector2.h"
#include "engine/render/Sprite.h"
#include "framework/ui/UIBehaviour_Component.h"

namespace vistrel {

class Image;

class ImageGestureDisplay final : public UIBehaviour_Component {
public:
    static constexpr float MinimumZoom = 1;
    static constexpr float MaximumZoom = 2;

    explicit ImageGestureDisplay(Node& node);

    // Takes the picture's rest rectangle from where it stands now.
    void Activated() override;

    float GetZoom() const;
    // Zooms to `value` keeping the picture point `pivot` (unscaled units from the
    // picture's bottom-left corner) where it is on screen.
    void SetZoom(float value, Vector2 pivot);
    void AddToPosition(Vector2 delta);
    void CheckPosition();
    void CheckScale();
    void ResetTransform();
    bool IsPointWithinBounds(Vector2 screenPoint) const;
    // Where a point of the picture, in `design` units from its top left (the level's
    // own size), is on the screen now, zoom and pan included.
    Vector2 ScreenPointOf(Vector2 point, Vector2 design) const;
    void SetImage(const Sprite& sprite);

    struct Bounds {
        float minimumX = 0, maximumX = 0, minimumY = 0, maximumY = 0;
    };
    const Bounds& ImageBounds() const { return _imageBounds; }

private:
    Bounds _imageBounds;
};

} // namespace vistrel
