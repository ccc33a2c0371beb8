/*
 * Scales positions to output pixels and flips y, since input counts down from the top and the
 * result counts up from the bottom. The constructor replaces sizes that are zero or negative,
 * which the divisions in PixelsPerPoint depend on.
 */
#include "engine/platform/WindowMetrics.h"

namespace vistrel {

WindowMetrics::WindowMetrics(Vector2 windowPoints, Vector2 outputPixels)
    : _windowPoints(windowPoints)
    , _outputPixels(outputPixels)
{
    // A minimised window can report a zero size; keep the conversion finite.
    if (_outputPixels.x <= 0 || _outputPixels.y <= 0)
        _outputPixels = {1, 1};
    // This comes after the output size is settled because it copies it, giving a scale of 1.
    if (_windowPoints.x <= 0 || _windowPoints.y <= 0)
        _windowPoints = _outputPixels;
}

Vector2 WindowMetrics::PixelsPerPoint() const
{
    return {_outputPixels.x / _windowPoints.x, _outputPixels.y / _windowPoints.y};
}

Vector2 WindowMetrics::FromWindow(Vector2 windowPoint) const
{
    Vector2 pixels = windowPoint.Scale(PixelsPerPoint());
    // With a 540x960 window and 1080x1920 output, (100, 200) scales to (200, 400) and becomes
    // (200, 1520).
    return {pixels.x, _outputPixels.y - pixels.y};
}

Vector2 WindowMetrics::FromNormalized(Vector2 normalized) const
{
    return {normalized.x * _outputPixels.x, (1 - normalized.y) * _outputPixels.y};
}

} // namespace vistrel
