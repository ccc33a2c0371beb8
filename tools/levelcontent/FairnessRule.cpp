/*
 * Judges whether the differences between two pictures are big, wide, strong and separate enough to
 * be found fairly. Judge drives the work: for each rectangle it calls Measure, which gathers the
 * clearly changed pixels in picture pixels, then hands the result to Problems, which converts it
 * to design units and compares it with the limits. Judge then adds the checks that need more than
 * one measurement: covered rectangles and the spacing of each pair. The functions hold no state,
 * and results come back as findings tied to the index of a rectangle.
 */
#include "tools/levelcontent/FairnessRule.h"

#include "tools/levelcontent/Cielab.h"

#include <cmath>
#include <sstream>

namespace vistrel::content {

namespace {

std::string Figure(double value)
{
    std::ostringstream text;
    text.precision(3);
    text << value;
    return text.str();
}

// Position and size are rounded separately, so a scaled edge can land a unit away from the edge
// rounded directly. At scale 0.5, x 3 with width 3 becomes x 2 with width 2, because lround takes
// halves away from zero.
PixelRect Scaled(const PixelRect& box, double scale)
{
    return {static_cast<int>(std::lround(box.x * scale)),
        static_cast<int>(std::lround(box.y * scale)),
        static_cast<int>(std::lround(box.width * scale)),
        static_cast<int>(std::lround(box.height * scale))};
}

} // namespace

double FairnessRule::DeltaE(const uint8_t* a, const uint8_t* b)
{
    return Cielab::Distance(Cielab::Of(a), Cielab::Of(b));
}

// Only RGB counts here, so a change in alpha alone leaves a pixel unchanged. Both pictures are
// indexed with the width of `before`, which is why they must be the same size.
ChangeMeasure FairnessRule::Measure(
    const RgbaImage& before, const RgbaImage& after, const PixelRect& area)
{
    ChangeMeasure measure;
    const FairnessLimits limits;
    const PixelRect inside = area.Intersected({0, 0, before.width, before.height});
    double sum = 0;
    // The box starts inside out, so the first clear pixel sets all four edges. These values must
    // not reach the result, hence the clearPixels test after the loops.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    for (int row = inside.y; row < inside.Bottom(); ++row) {
        for (int column = inside.x; column < inside.Right(); ++column) {
            const size_t at = (static_cast<size_t>(row) * before.width + column) * 4;
            const uint8_t* a = &before.rgba[at];
            const uint8_t* b = &after.rgba[at];
            // Equal colours are skipped before the costlier CIELAB conversion.
            if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) {
                continue;
            }
            const double distance = DeltaE(a, b);
            if (distance < limits.clearDeltaE) {
                continue;
            }
            ++measure.clearPixels;
            sum += distance;
            left = std::min(left, column);
            top = std::min(top, row);
            right = std::max(right, column);
            bottom = std::max(bottom, row);
        }
    }
    if (measure.clearPixels > 0) {
        measure.meanDeltaE = sum / static_cast<double>(measure.clearPixels);
        // The edges are inclusive, hence the + 1: clear pixels from column 10 to column 49 give a
        // width of 40.
        measure.clearBox = {left, top, right - left + 1, bottom - top + 1};
    }
    return measure;
}

std::vector<std::string> FairnessRule::Problems(
    const ChangeMeasure& measure, double scale, const FairnessLimits& limits)
{
    std::vector<std::string> problems;
    // An area scales by the square of the factor, a side by the factor itself. A 1080 pixel wide
    // picture with design width 540 has scale 0.5, so 6000 clear pixels count as 1500 square units
    // and pass the default 1300.
    const double area = static_cast<double>(measure.clearPixels) * scale * scale;
    const double width = measure.clearBox.width * scale;
    const double height = measure.clearBox.height * scale;
    if (area < limits.minClearArea) {
        problems.push_back("too small to see: " + Figure(area)
            + " square design units clearly changed, needs " + Figure(limits.minClearArea));
    }
    if (std::min(width, height) < limits.minClearSide) {
        problems.push_back("too narrow to see: the clearly changed part is " + Figure(width) + " x "
            + Figure(height) + " design units, needs " + Figure(limits.minClearSide) + " each way");
    }
    // Without clear pixels the mean is 0 and says nothing about faintness; such a difference is
    // reported as too small and too narrow only.
    if (measure.clearPixels > 0 && measure.meanDeltaE < limits.minMeanDeltaE) {
        problems.push_back("too faint: mean colour distance (CIELAB delta E) "
            + Figure(measure.meanDeltaE) + ", needs " + Figure(limits.minMeanDeltaE));
    }
    return problems;
}

std::vector<FairnessFinding> FairnessRule::Judge(const RgbaImage& base, const RgbaImage& modified,
    const std::vector<PixelRect>& areas, double designWidth, const FairnessLimits& limits)
{
    std::vector<FairnessFinding> findings;
    const double scale = base.width > 0 ? designWidth / base.width : 1.0;
    for (size_t i = 0; i < areas.size(); ++i) {
        const int index = static_cast<int>(i);
        const ChangeMeasure measure = Measure(base, modified, areas[i]);
        for (std::string& problem : Problems(measure, scale, limits)) {
            findings.push_back({index, std::move(problem)});
        }
        const PixelRect design = Scaled(measure.clearBox, scale);
        for (const PixelRect& cover : limits.covered) {
            if (design.Intersects(cover)) {
                findings.push_back({index,
                    "under the board's controls: the change reaches into the covered "
                    "rectangle at ("
                        + std::to_string(cover.x) + ", " + std::to_string(cover.y) + ")"});
            }
        }
    }
    // Patches, not just the changed pixels, are kept apart: a tap or a ring between two
    // touching differences could be meant for either.
    for (size_t i = 0; i < areas.size(); ++i) {
        // Starting at i + 1 takes each pair once and files it under the lower index. With the
        // default minGap of 1, a gap of 0 is reported and a gap of 1 passes.
        for (size_t j = i + 1; j < areas.size(); ++j) {
            const PixelRect first = Scaled(areas[i], scale), second = Scaled(areas[j], scale);
            const bool overlap = first.Intersects(second);
            const int gap = first.GapTo(second);
            if (overlap || gap < limits.minGap) {
                findings.push_back({static_cast<int>(i),
                    std::string(overlap ? "overlaps" : "touches") + " difference "
                        + std::to_string(j + 1) + " (" + std::to_string(gap)
                        + " design units apart, needs " + Figure(limits.minGap) + ")"});
            }
        }
    }
    return findings;
}

} // namespace vistrel::content
