/*
 * Turns two pictures into a list of separate rectangles that cover their differences. Each pixel
 * is first marked as changed or not, and the marks are grown so that nearby ones touch. A flood
 * fill over the grown mask then collects groups, measured by their truly changed pixels. Groups
 * that are large enough become boxes with a margin and a least size, overlapping boxes are joined
 * until none overlap, and the result is sorted.
 */
#include "tools/levelcontent/ChangeFinder.h"

#include "tools/levelcontent/ImageOps.h"

#include <algorithm>
#include <cstdint>

namespace vistrel::content {

namespace {

// Sets every pixel within `radius` (Chebyshev) of a set pixel, one axis at a time with a
// running count so the cost does not grow with the radius.
std::vector<uint8_t> Dilate(const std::vector<uint8_t>& mask, int width, int height, int radius)
{
    // The mask must hold just 0 and 1, because its values are summed as a count of set pixels.
    std::vector<uint8_t> across(mask.size(), 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = &mask[static_cast<size_t>(y) * width];
        int count = 0;
        // Loads the window short of its right edge, which the loop below adds. With radius 6,
        // pixels 0 to 5 are counted here, x = 0 adds pixel 6, and x = 7 is the first to drop one,
        // pixel 0.
        for (int x = 0; x < std::min(radius, width); ++x) {
            count += row[x];
        }
        for (int x = 0; x < width; ++x) {
            if (x + radius < width) {
                count += row[x + radius];
            }
            if (x - radius - 1 >= 0) {
                count -= row[x - radius - 1];
            }
            across[static_cast<size_t>(y) * width + x] = count > 0;
        }
    }
    // The second pass reads the result of the first, so a single set pixel becomes a full square
    // rather than a line.
    std::vector<uint8_t> both(mask.size(), 0);
    for (int x = 0; x < width; ++x) {
        int count = 0;
        for (int y = 0; y < std::min(radius, height); ++y) {
            count += across[static_cast<size_t>(y) * width + x];
        }
        for (int y = 0; y < height; ++y) {
            if (y + radius < height) {
                count += across[static_cast<size_t>(y + radius) * width + x];
            }
            if (y - radius - 1 >= 0) {
                count -= across[static_cast<size_t>(y - radius - 1) * width + x];
            }
            both[static_cast<size_t>(y) * width + x] = count > 0;
        }
    }
    return both;
}

// All four edges are inclusive: a single pixel has left equal to right.
struct Group {
    int left, top, right, bottom;
    long long pixels = 0;
};

} // namespace

std::vector<ChangedRegion> ChangeFinder::Find(
    const RgbaImage& before, const RgbaImage& after, const ChangeFinderOptions& options)
{
    const int width = before.width;
    const int height = before.height;
    // Pictures of unequal or no size give an empty list, which a caller cannot tell from two equal
    // pictures.
    if (width <= 0 || height <= 0 || after.width != width || after.height != height) {
        return {};
    }
    std::vector<uint8_t> changed(static_cast<size_t>(width) * height, 0);
    for (size_t i = 0; i < changed.size(); ++i) {
        changed[i]
            = ImageOps::ColourDistance(&before.rgba[i * 4], &after.rgba[i * 4]) > options.threshold;
    }

    // Changed pixels joined through the grown mask form one group; the group's box and
    // count come from the changed pixels themselves, not the growth.
    const std::vector<uint8_t> grown = Dilate(changed, width, height, options.mergeDistance / 2);
    // Each side grows by half the merge distance. With the default 12, changes at x = 10 and x =
    // 23 grow to 16 and 17, which touch and join; a change at 24 would reach only 18 and stay
    // apart. A label of -1 means not yet visited.
    std::vector<int> label(changed.size(), -1);
    std::vector<Group> groups;
    std::vector<size_t> stack;
    for (size_t start = 0; start < grown.size(); ++start) {
        if (!grown[start] || label[start] >= 0) {
            continue;
        }
        const int id = static_cast<int>(groups.size());
        // Starts as an inside-out box, so the first changed pixel sets all four edges.
        Group group{width, height, -1, -1, 0};
        // Pixels are labelled when pushed, not when popped, so none enters the stack twice.
        label[start] = id;
        stack.push_back(start);
        while (!stack.empty()) {
            const size_t at = stack.back();
            stack.pop_back();
            const int x = static_cast<int>(at % width);
            const int y = static_cast<int>(at / width);
            // Grown pixels that did not change carry the fill onward but add nothing to the box or
            // the count.
            if (changed[at]) {
                group.left = std::min(group.left, x);
                group.top = std::min(group.top, y);
                group.right = std::max(group.right, x);
                group.bottom = std::max(group.bottom, y);
                ++group.pixels;
            }
            // Diagonal neighbours count as touching. The centre pixel needs no exception, as it
            // already has a label.
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height) {
                        continue;
                    }
                    const size_t next = static_cast<size_t>(ny) * width + nx;
                    if (grown[next] && label[next] < 0) {
                        label[next] = id;
                        stack.push_back(next);
                    }
                }
            }
        }
        groups.push_back(group);
    }

    std::vector<ChangedRegion> regions;
    for (const Group& group : groups) {
        if (group.pixels < options.minPixels) {
            continue;
        }
        // The inclusive edges need the + 1: columns 10 to 29 are 20 wide.
        const PixelRect box{
            group.left, group.top, group.right - group.left + 1, group.bottom - group.top + 1};
        regions.push_back(
            {box.Expanded(options.margin).AtLeast(options.minSide, options.minSide, width, height),
                group.pixels});
    }

    // Margins and least sizes can make neighbours overlap; a patch may not overlap
    // another, so such neighbours become one difference.
    for (bool merged = true; merged;) {
        // A united box may now overlap a region already passed, so the search restarts after each
        // join. Every join removes one region, so the loop ends.
        merged = false;
        for (size_t i = 0; i < regions.size() && !merged; ++i) {
            for (size_t j = i + 1; j < regions.size(); ++j) {
                if (regions[i].area.Intersects(regions[j].area)) {
                    regions[i].area = regions[i].area.United(regions[j].area);
                    // The sum counts no pixel twice, since each belongs to one group.
                    regions[i].pixels += regions[j].pixels;
                    regions.erase(regions.begin() + static_cast<long>(j));
                    merged = true;
                    break;
                }
            }
        }
    }
    // Merging and widening can disturb the scan order in which groups were found, so the reading
    // order is set last.
    std::sort(regions.begin(), regions.end(), [](const ChangedRegion& a, const ChangedRegion& b) {
        return a.area.y != b.area.y ? a.area.y < b.area.y : a.area.x < b.area.x;
    });
    return regions;
}

} // namespace vistrel::content
