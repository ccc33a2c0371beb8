/*
 * Searches a picture for the place that looks most like a given region, comparing mean Lab colours
 * of square blocks. The constructor builds a summed-area table, from which Cut gets a block's mean
 * in four lookups per channel whatever its size. Nearest cuts the region into fine and coarse
 * blocks, measures how far it stands out from its surroundings, ranks places on the coarse grid,
 * and refines the best few with Error. The table does not change after construction; the buffers
 * of a search are local to it. A distance of 1e9 stands for "cannot be compared" throughout.
 */
#include "tools/levelcontent/LookAlikeSearch.h"

#include "tools/levelcontent/Cielab.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vistrel::content {

namespace {

// Blocks along the region's longer side in the fine and the coarse pass: fine enough to
// tell a window from a door, coarse enough that a twin drawn a pixel off still matches.
constexpr double FineBlocks = 24;
constexpr double CoarseBlocks = 12;
// Best places of the coarse pass looked at again finely.
constexpr size_t Candidates = 3;

// The distance most blocks stay within: look-alikes that differ in a detail (the colour
// of a window's curtains) still count.
float Typical(std::vector<float>& distances)
{
    constexpr double quantile = 0.6;
    // Ten distances give index 0.6 * 9 = 5.4, cut to 5: the sixth smallest. The list must not be
    // empty, and nth_element leaves it reordered, so callers pass one they no longer need in
    // order.
    const auto at = distances.begin() + static_cast<long>(quantile * (distances.size() - 1));
    std::nth_element(distances.begin(), at, distances.end());
    return *at;
}

// The top-left corner of a possible look-alike, with its distance from the region.
struct Place {
    double error;
    int x, y;
};

} // namespace

LookAlikeSearch::LookAlikeSearch(const RgbaImage& picture)
    : LookAlikeSearch(picture, {0, 0, picture.width, picture.height})
{
}

LookAlikeSearch::LookAlikeSearch(const RgbaImage& picture, const PixelRect& area)
    : _area(area.Intersected({0, 0, picture.width, picture.height}))
{
    // The extra row and column of zeros let blocks at the top and left edges use the same formula
    // as the others.
    const size_t stride = static_cast<size_t>(_area.width) + 1;
    _sums.assign(stride * (static_cast<size_t>(_area.height) + 1) * 3, 0.0);
    // Illustrations hold few colours (flat fills and their blended edges), so conversions
    // are remembered in a small table indexed by the colour.
    struct Remembered {
        // A packed colour uses 24 bits, so this value equals none and a fresh slot cannot pass for
        // a remembered one.
        uint32_t colour = ~0u;
        Lab lab;
    };
    std::vector<Remembered> remembered(1 << 16);
    for (int row = 0; row < _area.height; ++row) {
        double running[3]{0, 0, 0};
        const uint8_t* pixel
            = &picture.rgba[(static_cast<size_t>(row + _area.y) * picture.width + _area.x) * 4];
        // Both pointers skip the zero column, so column c of the area lands in table column c + 1.
        double* above = &_sums[(static_cast<size_t>(row) * stride + 1) * 3];
        double* here = &_sums[(static_cast<size_t>(row + 1) * stride + 1) * 3];
        for (int column = 0; column < _area.width; ++column, pixel += 4) {
            const uint32_t colour = pixel[0] | (pixel[1] << 8) | (pixel[2] << 16);
            // The multiplication wraps at 32 bits and its top 16 bits pick one of the 65536 slots.
            // Colours that share a slot replace each other; since the full colour is compared,
            // that costs a new conversion but never gives a wrong one.
            Remembered& slot = remembered[(colour * 2654435761u) >> 16];
            if (slot.colour != colour) {
                slot = {colour, Cielab::Of(pixel)};
            }
            const Lab& lab = slot.lab;
            running[0] += lab.l;
            running[1] += lab.a;
            running[2] += lab.b;
            for (int channel = 0; channel < 3; ++channel) {
                // Each entry is the sum of everything above and to the left, its own pixel
                // included. For the values 1 2 over 3 4, the last entry is 3 from above plus the
                // running 7, which is 10.
                here[column * 3 + channel] = above[column * 3 + channel] + running[channel];
            }
        }
    }
}

bool LookAlikeSearch::Cut(
    int x, int y, int columns, int rows, int grid, std::vector<float>& lab) const
{
    // Callers speak in picture pixels, the table in pixels of the area read.
    const int left = x - _area.x, top = y - _area.y;
    if (left < 0 || top < 0 || left + columns * grid > _area.width
        || top + rows * grid > _area.height) {
        return false;
    }
    lab.resize(static_cast<size_t>(columns) * rows * 3);
    const size_t stride = static_cast<size_t>(_area.width) + 1;
    const double scale = 1.0 / (static_cast<double>(grid) * grid);
    float* out = lab.data();
    for (int row = 0; row < rows; ++row) {
        const double* upper = &_sums[(static_cast<size_t>(top + row * grid) * stride + left) * 3];
        // The table row just below this row of blocks, grid rows further down.
        const double* lower = upper + static_cast<size_t>(grid) * stride * 3;
        for (int column = 0; column < columns; ++column) {
            const size_t from = static_cast<size_t>(column) * grid * 3;
            const size_t to = from + static_cast<size_t>(grid) * 3;
            // Lower right minus lower left minus upper right plus upper left is the block's sum.
            // In the 1 2 over 3 4 example a block of grid 2 gives (10 - 0 - 0 + 0) / 4 = 2.5.
            for (int channel = 0; channel < 3; ++channel) {
                *out++ = static_cast<float>((lower[to + channel] - lower[from + channel]
                                                - upper[to + channel] + upper[from + channel])
                    * scale);
            }
        }
    }
    return true;
}

LookAlikeSearch::Blocks LookAlikeSearch::Cut(
    const PixelRect& box, int grid, const std::vector<uint8_t>& changed) const
{
    Blocks blocks;
    blocks.grid = grid;
    // Pixels beyond the last whole block are left out: a width of 100 at grid 9 gives 11 blocks
    // covering 99. A side shorter than the grid still gets one block, which then reaches past the
    // box.
    blocks.columns = std::max(1, box.width / grid);
    blocks.rows = std::max(1, box.height / grid);
    if (!Cut(box.x, box.y, blocks.columns, blocks.rows, grid, blocks.lab)) {
        // An empty lab tells Nearest that the blocks could not be read.
        blocks.lab.clear();
        return blocks;
    }
    // A block speaks for the change when at least half its pixels changed clearly.
    blocks.used.assign(static_cast<size_t>(blocks.columns) * blocks.rows, 0);
    for (int row = 0; row < blocks.rows; ++row) {
        for (int column = 0; column < blocks.columns; ++column) {
            int count = 0;
            // The limits matter for a box narrower than one block: `changed` holds only the box's
            // own pixels.
            for (int y = row * grid; y < std::min(box.height, (row + 1) * grid); ++y) {
                for (int x = column * grid; x < std::min(box.width, (column + 1) * grid); ++x) {
                    count += changed[static_cast<size_t>(y) * box.width + x] != 0;
                }
            }
            // At grid 5 a block needs 13 of its 25 pixels. Where a block reaches past the box, the
            // pixels outside count as unchanged.
            blocks.used[static_cast<size_t>(row) * blocks.columns + column]
                = 2 * count >= grid * grid;
        }
    }
    return blocks;
}

double LookAlikeSearch::Error(
    const Blocks& blocks, int x, int y, std::vector<float>& scratch, bool typical) const
{
    if (!Cut(x, y, blocks.columns, blocks.rows, blocks.grid, scratch)) {
        // Larger than a real colour distance, so a place outside the area never wins a comparison.
        return 1e9;
    }
    std::vector<float> distances;
    // Three floats make one block, so i / 3 is the block's index in `used`.
    for (size_t i = 0; i < scratch.size(); i += 3) {
        if (!blocks.used[i / 3]) {
            continue;
        }
        const float l = scratch[i] - blocks.lab[i], a = scratch[i + 1] - blocks.lab[i + 1],
                    b = scratch[i + 2] - blocks.lab[i + 2];
        distances.push_back(std::sqrt(l * l + a * a + b * b));
    }
    if (distances.empty()) {
        return 1e9;
    }
    // The mean lets a few very different blocks raise the result, while Typical passes over them.
    // Nearest uses the mean for `distinct` and the typical distance for matching.
    if (!typical) {
        double sum = 0;
        for (float distance : distances) {
            sum += distance;
        }
        return sum / static_cast<double>(distances.size());
    }
    return Typical(distances);
}

LookAlike LookAlikeSearch::Nearest(const LookAlikeSearch& source, const PixelRect& box,
    const PixelRect& at, const std::vector<uint8_t>& changed, double reach) const
{
    LookAlike found;
    const int longer = std::max(box.width, box.height);
    // The early returns up to the block checks give the default answer: error 1e9, distinct 0 and
    // an empty rectangle.
    if (box.Empty() || longer < 4) {
        return found;
    }
    // A longer side of 100 gives fine blocks of 5 pixels and coarse ones of 9; one of 20 gives 1
    // and 2.
    const int fine = std::max(1, static_cast<int>(std::ceil(longer / FineBlocks)));
    const int coarse = std::max(fine, static_cast<int>(std::ceil(longer / CoarseBlocks)));
    const Blocks fineBlocks = source.Cut(box, fine, changed);
    const Blocks coarseBlocks = source.Cut(box, coarse, changed);
    // At least one used block must remain in both sets. The coarse pass relies on this, since it
    // hands its distances to Typical without checking for an empty list.
    if (fineBlocks.lab.empty() || coarseBlocks.lab.empty()
        || std::count(fineBlocks.used.begin(), fineBlocks.used.end(), 1) == 0
        || std::count(coarseBlocks.used.begin(), coarseBlocks.used.end(), 1) == 0) {
        return found;
    }
    // Against the picture half a region away in eight directions: a thing stands out
    // from what lies beside it, a patch of sky or floor does not.
    std::vector<float> scratch;
    // Starts high so that the minimum can work. Neighbours outside the area return 1e9 and so do
    // not lower it.
    found.distinct = 1e9;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx != 0 || dy != 0) {
                found.distinct = std::min(found.distinct,
                    Error(fineBlocks, at.x + dx * at.width / 2, at.y + dy * at.height / 2, scratch,
                        false));
            }
        }
    }

    // A reach of 2 and a longer side of 100 search 200 pixels to each side, as far as the area
    // goes.
    const int distance = static_cast<int>(std::lround(reach * longer));
    const PixelRect region = at.Expanded(distance).Intersected(_area);
    // A place may share a little with the region itself (look-alikes in a tight row), not
    // much: the region always looks like itself moved by a pixel.
    const long long mostShared = at.Area() / 4;
    // For a 40 x 40 region the shared part may be 400 of 1600 pixels: a sideways move must be at
    // least 30 pixels, a diagonal one 20 in both directions.
    auto allowed = [&](int x, int y) {
        return PixelRect{x, y, at.width, at.height}.Intersected(at).Area() <= mostShared;
    };

    // Coarse pass: blocks on a grid in step with `at`, compared block for block.
    const int startX = at.x - (at.x - region.x) / coarse * coarse;
    // The division drops the remainder, so the grid starts inside the region: with at.y 100,
    // region.y 3 and coarse 9 it starts at 100 - 10 * 9 = 10.
    const int startY = at.y - (at.y - region.y) / coarse * coarse;
    const int columns = (region.Right() - startX) / coarse;
    const int rows = (region.Bottom() - startY) / coarse;
    std::vector<float> grid;
    // The block means of the whole region are cut once and shared by all the places tried below.
    // If the region holds fewer blocks than the thing sought, the result keeps its `distinct` but
    // has no place.
    if (columns < coarseBlocks.columns || rows < coarseBlocks.rows
        || !Cut(startX, startY, columns, rows, coarse, grid)) {
        return found;
    }
    std::vector<Place> places;
    std::vector<float> coarseDistances;
    for (int row = 0; row + coarseBlocks.rows <= rows; ++row) {
        for (int column = 0; column + coarseBlocks.columns <= columns; ++column) {
            const int x = startX + column * coarse, y = startY + row * coarse;
            if (!allowed(x, y)) {
                continue;
            }
            coarseDistances.clear();
            const float* wanted = coarseBlocks.lab.data();
            for (int r = 0; r < coarseBlocks.rows; ++r) {
                const float* seen = &grid[(static_cast<size_t>(row + r) * columns + column) * 3];
                // `wanted` advances in the loop header so that it stays in step with `seen` when
                // an unused block is skipped.
                for (int c = 0; c < coarseBlocks.columns * 3; c += 3, wanted += 3) {
                    if (!coarseBlocks.used[static_cast<size_t>(r) * coarseBlocks.columns + c / 3]) {
                        continue;
                    }
                    const double l = seen[c] - wanted[0], a = seen[c + 1] - wanted[1],
                                 b = seen[c + 2] - wanted[2];
                    coarseDistances.push_back(std::sqrt(l * l + a * a + b * b));
                }
            }
            places.push_back({Typical(coarseDistances), x, y});
        }
    }
    std::sort(places.begin(), places.end(),
        [](const Place& first, const Place& second) { return first.error < second.error; });
    std::vector<Place> picked;
    for (const Place& place : places) {
        // Neighbouring grid places tend to be the same match. One within a coarse step of a better
        // place is passed over, as the fine pass around that place reaches it anyway.
        const bool apart = std::none_of(picked.begin(), picked.end(), [&](const Place& other) {
            return std::abs(other.x - place.x) <= coarse && std::abs(other.y - place.y) <= coarse;
        });
        if (apart) {
            picked.push_back(place);
            if (picked.size() == Candidates) {
                break;
            }
        }
    }

    // Fine pass about each candidate, first in steps of half a block, then pixel by pixel.
    for (const Place& candidate : picked) {
        Place best{1e9, candidate.x, candidate.y};
        const int step = std::max(1, fine / 2);
        // With fine 5 and coarse 9 the step is 2: the first pass tries offsets -9, -7 ... 9, 100
        // places, and the second the 25 within 2 pixels of the best. Trying every pixel at once
        // would take 361.
        for (int pass = 0; pass < 2; ++pass) {
            const int span = pass == 0 ? coarse : step;
            const int by = pass == 0 ? step : 1;
            // A copy, because `best` changes while the loops run and the window must not move with
            // it.
            const Place centre = best;
            for (int dy = -span; dy <= span; dy += by) {
                for (int dx = -span; dx <= span; dx += by) {
                    const int x = centre.x + dx, y = centre.y + dy;
                    // Checked again, since these offsets can lead from an allowed place back over
                    // the region.
                    if (!allowed(x, y)) {
                        continue;
                    }
                    const double error = Error(fineBlocks, x, y, scratch, true);
                    if (error < best.error) {
                        best = {error, x, y};
                    }
                }
            }
            // With a step of 1 the first pass has already tried each pixel in the window, so a
            // second would only repeat some of them.
            if (step == 1) {
                break;
            }
        }
        // The coarse errors only chose the candidates; the fine error decides between them, and on
        // a tie the earlier candidate stays.
        if (best.error < found.error) {
            found.error = best.error;
            found.where = {best.x, best.y, box.width, box.height};
        }
    }
    return found;
}

} // namespace vistrel::content
