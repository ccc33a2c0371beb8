#pragma once
// The window's size in points (what SDL's mouse events measure) and the renderer's
// output size in pixels, and the conversion of SDL positions into screen pixels with
// the origin at the bottom-left. On a high-DPI display a point covers several pixels.
// It only converts; it never asks SDL for the sizes (the program hands them over).

#include "engine/core/Vector2.h"

namespace vistrel {

class WindowMetrics {
public:
    // A window whose points are its pixels, the size of the reference canvas.
    WindowMetrics() = default;
    WindowMetrics(Vector2 windowPoints, Vector2 outputPixels);

    Vector2 WindowPoints() const { return _windowPoints; }
    Vector2 OutputPixels() const { return _outputPixels; }
    // Output pixels per window point on each axis.
    Vector2 PixelsPerPoint() const;

    // A window position (points, top-left origin) as screen pixels (bottom-left origin).
    Vector2 FromWindow(Vector2 windowPoint) const;
    // A touch position normalized to the window (0..1, top-left origin) as screen pixels.
    Vector2 FromNormalized(Vector2 normalized) const;

private:
    Vector2 _windowPoints{1080, 1920};
    Vector2 _outputPixels{1080, 1920};
};

} // namespace vistrel
