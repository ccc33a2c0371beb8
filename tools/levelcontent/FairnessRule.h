#pragma once
// Whether a level's differences are fair to a player looking at both pictures at zoom 1
// on a phone: each changes a region big enough to see, with enough perceptual contrast
// (CIELAB delta E) against what it replaced, no two touch, and none lies under the
// board's controls. Measured on the pictures alone, in design units; knows nothing about
// scenes or props, so a generated and a hand-made level are judged alike.

#include "engine/codec/RgbaImage.h"
#include "tools/levelcontent/PixelRect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vistrel::content {

// What one difference changes, in picture pixels.
struct ChangeMeasure {
    // Pixels whose colour moved by at least FairnessLimits::clearDeltaE.
    long long clearPixels = 0;
    // Bounding box of the clearly changed pixels; empty when there are none.
    PixelRect clearBox;
    // Mean delta E over the clearly changed pixels.
    double meanDeltaE = 0;
};

struct FairnessLimits {
    // A pixel counts as clearly changed at this CIELAB distance (about 2.3 is the least
    // a trained eye notices side by side; a player scanning two pictures needs far more).
    double clearDeltaE = 25;
    // Least clearly changed pixels, in square design units (about 36 x 36 of them, spread
    // over at least minClearSide each way). Set between the smallest changes players found
    // fair (an added cat, ~1500) and the largest they missed (a crab in seaweed, ~1100).
    double minClearArea = 1300;
    // Least width and height of the clearly changed part, in design units.
    double minClearSide = 40;
    // Least mean delta E of the clearly changed pixels: a dark thing on a dark ground
    // changes many pixels a little.
    double minMeanDeltaE = 30;
    // Least free design units between two differences' changed regions.
    double minGap = 1;
    // Rectangles of the picture (design units) that the board's controls cover at zoom 1;
    // a difference may not reach into one. Empty while the controls stay off the pictures.
    std::vector<PixelRect> covered;
};

struct FairnessFinding {
    // Index of the difference, from 0.
    int difference = 0;
    // What is wrong, with the figure that fails and the one it needs.
    std::string problem;
};

class FairnessRule {
public:
    // CIELAB (D65) distance between the RGB parts of two sRGB pixels (CIE 1976).
    static double DeltaE(const uint8_t* a, const uint8_t* b);

    // How `after` differs from `before` inside `area` (pictures of the same size).
    static ChangeMeasure Measure(
        const RgbaImage& before, const RgbaImage& after, const PixelRect& area);

    // The problems of one difference measured alone. `scale` is design units per picture
    // pixel.
    static std::vector<std::string> Problems(
        const ChangeMeasure& measure, double scale, const FairnessLimits& limits = {});

    // Every problem of a level: `areas` are the differences' rectangles (the patches) in
    // picture pixels, `designWidth` the level's design width.
    static std::vector<FairnessFinding> Judge(const RgbaImage& base, const RgbaImage& modified,
        const std::vector<PixelRect>& areas, double designWidth, const FairnessLimits& limits = {});
};

} // namespace vistrel::content
