#pragma once
// Finds the place near a region of a picture whose content looks most like the region's,
// in CIELAB averaged over a coarse grid of blocks: a changed window with a twin beside it,
// a bubble in a cluster. Pixels only; knows nothing about props or which pixels changed.

#include "engine/codec/RgbaImage.h"
#include "tools/levelcontent/PixelRect.h"

#include <cstdint>
#include <vector>

namespace vistrel::content {

struct LookAlike {
    // Mean CIELAB distance between the region and its look-alike, block by block; a large
    // number when nothing lies near enough.
    double error = 1e9;
    // The same distance to the picture half the region's size away (the least of eight
    // directions): how much the region stands out from what lies beside it. A patch of
    // plain sky or floor matches any sky or floor and is nobody's look-alike.
    double distinct = 0;
    // The look-alike, in picture pixels; empty when there is none.
    PixelRect where;
};

class LookAlikeSearch {
public:
    // Reads the picture's colours once; `area` limits that to a part of it (picture pixels).
    explicit LookAlikeSearch(const RgbaImage& picture);
    LookAlikeSearch(const RgbaImage& picture, const PixelRect& area);

    // The region `box` of `source` (its coordinates) looked for in this picture around
    // `at` (a rectangle of `box`'s size in this picture's coordinates), `reach` times the
    // region's longer side away at most in each direction, at places covering at most a
    // quarter of `at` itself.
    // Only the blocks where `changed` (one byte per pixel of `box`, row by row) is mostly
    // set are compared: what lies around the change is not what a player compares.
    LookAlike Nearest(const LookAlikeSearch& source, const PixelRect& box, const PixelRect& at,
        const std::vector<uint8_t>& changed, double reach) const;
    // The region `box` looked for in this same picture.
    LookAlike Nearest(const PixelRect& box, const std::vector<uint8_t>& changed, double reach) const
    {
        return Nearest(*this, box, box, changed, reach);
    }

private:
    struct Blocks {
        int columns = 0, rows = 0, grid = 1;
        std::vector<float> lab;
        std::vector<uint8_t> used;
    };
    // Mean Lab of each grid x grid block of the rectangle at (x, y) of `columns` x `rows`
    // blocks, false where it leaves the read area.
    bool Cut(int x, int y, int columns, int rows, int grid, std::vector<float>& lab) const;
    Blocks Cut(const PixelRect& box, int grid, const std::vector<uint8_t>& changed) const;
    double Error(
        const Blocks& blocks, int x, int y, std::vector<float>& scratch, bool typical) const;

    PixelRect _area;
    // Summed-area table of L, a and b over _area, one row and column of zeros first.
    std::vector<double> _sums;
};

} // namespace vistrel::content
