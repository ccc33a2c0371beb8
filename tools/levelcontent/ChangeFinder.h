#pragma once
// Finds where two pictures of the same size differ, as the rectangles a level needs: a
// per-pixel colour threshold, nearby changes merged into one, specks dropped, each
// region's bounding box grown by a margin to a least size, overlapping boxes joined.
// Used by levelmaker on pictures a person edited; knows nothing about level files.

#include "engine/codec/RgbaImage.h"
#include "tools/levelcontent/PixelRect.h"

#include <vector>

namespace vistrel::content {

struct ChangeFinderOptions {
    // A pixel counts as changed when its colour distance (RGB + alpha, 0 ... 510) is above
    // this; low enough for a recolour, high enough to ignore export noise.
    double threshold = 30;
    // Changed pixels this close (in pixels) belong to the same difference.
    int mergeDistance = 12;
    // Groups with fewer changed pixels are specks, not differences.
    int minPixels = 25;
    // Free pixels kept around each difference's changed pixels.
    int margin = 6;
    // Least width and height of a difference's rectangle.
    int minSide = 48;
};

struct ChangedRegion {
    PixelRect area;
    // Changed pixels inside the region.
    long long pixels = 0;
};

class ChangeFinder {
public:
    // Regions in reading order (top to bottom, then left to right). The pictures must be
    // the same size.
    static std::vector<ChangedRegion> Find(
        const RgbaImage& before, const RgbaImage& after, const ChangeFinderOptions& options = {});
};

} // namespace vistrel::content
