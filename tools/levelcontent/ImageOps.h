#pragma once
// Pixel work shared by the level tools: cutting and pasting rectangles of RGBA pictures,
// the colour distance between two pixels, and how visible a patch is against the base
// picture beneath it. Straight loops over RgbaImage; no drawing library involved.

#include "engine/codec/RgbaImage.h"
#include "tools/levelcontent/PixelRect.h"

#include <cstdint>

namespace vistrel::content {

// How strongly a patch stands out from the base picture it covers.
struct Visibility {
    // Pixels whose colour distance reaches StrongDistance.
    long long strongPixels = 0;
    // strongPixels divided by the patch's area.
    double strongFraction = 0;
    // Mean colour distance over the strong pixels.
    double meanStrongDistance = 0;
    // Bounding box (in picture pixels) of the strong pixels; empty when there are none.
    PixelRect strongBox;
    // Number of pixels that differ at all.
    long long changedPixels = 0;
};

// The least a difference must change so that a player can see and name it. Pictures
// are about 1080 x 810; the numbers are in picture pixels.
struct VisibilityFloor {
    long long minStrongPixels = 600;
    double minStrongFraction = 0.08;
    double minMeanStrongDistance = 70;
    // The strongly changed part must be at least this wide and tall.
    int minStrongSide = 20;

    bool Passes(const Visibility& visibility) const
    {
        return visibility.strongPixels >= minStrongPixels
            && visibility.strongFraction >= minStrongFraction
            && visibility.meanStrongDistance >= minMeanStrongDistance
            && visibility.strongBox.width >= minStrongSide
            && visibility.strongBox.height >= minStrongSide;
    }
};

class ImageOps {
public:
    // A colour distance at which a person notices the change at a glance (Euclidean in
    // RGB, 0 ... 441).
    static constexpr double StrongDistance = 48;

    // Euclidean distance between the RGB parts of two pixels, alpha weighted in as a
    // fourth channel.
    static double ColourDistance(const uint8_t* a, const uint8_t* b);

    // The part of `image` inside `area`, which must lie inside the picture.
    static RgbaImage Crop(const RgbaImage& image, const PixelRect& area);
    // Copies `patch` onto `image` with its top-left corner at (x, y), replacing pixels
    // (patches are opaque); parts outside the picture are dropped.
    static void Paste(RgbaImage& image, const RgbaImage& patch, int x, int y);
    // Blends `patch` over `image` by its alpha, for previews and recomposed pictures.
    static void Blend(RgbaImage& image, const RgbaImage& patch, int x, int y);

    // How `patch`, laid with its top-left corner at `at`, differs from `base`.
    static Visibility Measure(const RgbaImage& base, const RgbaImage& patch, int atX, int atY);
    // How `after` differs from `before` inside `area` (both the same size).
    static Visibility Compare(
        const RgbaImage& before, const RgbaImage& after, const PixelRect& area);
    // Bounding box of the pixels that differ at all between two same-sized pictures.
    static PixelRect ChangedBox(const RgbaImage& before, const RgbaImage& after);
};

} // namespace vistrel::content
