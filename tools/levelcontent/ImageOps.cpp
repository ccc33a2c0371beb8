/*
 * Copies, blends and compares rectangles of RGBA pictures, four bytes to a pixel in row order.
 * Each rectangle operation first clips its area to the picture, then turns rows and columns into
 * byte offsets. Measure and Compare share VisibilityCounter: they feed it pixel pairs through Add
 * and call Finish once at the end for the averages and the box. ChangedBox works apart from that
 * counter, because it looks for exact differences and applies no threshold.
 */
#include "tools/levelcontent/ImageOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vistrel::content {

double ImageOps::ColourDistance(const uint8_t* a, const uint8_t* b)
{
    // The bytes are promoted to int before subtracting, so a negative difference does not wrap
    // around.
    const double red = a[0] - b[0];
    const double green = a[1] - b[1];
    const double blue = a[2] - b[2];
    const double alpha = a[3] - b[3];
    return std::sqrt(red * red + green * green + blue * blue + alpha * alpha);
}

RgbaImage ImageOps::Crop(const RgbaImage& image, const PixelRect& area)
{
    // The returned picture has the clipped size, so it can be smaller than the area asked for.
    const PixelRect inside = area.Intersected({0, 0, image.width, image.height});
    RgbaImage part;
    part.width = inside.width;
    part.height = inside.height;
    part.rgba.resize(static_cast<size_t>(inside.Area()) * 4);
    for (int row = 0; row < inside.height; ++row) {
        const size_t from = (static_cast<size_t>(inside.y + row) * image.width + inside.x) * 4;
        std::memcpy(&part.rgba[static_cast<size_t>(row) * inside.width * 4], &image.rgba[from],
            static_cast<size_t>(inside.width) * 4);
    }
    return part;
}

void ImageOps::Paste(RgbaImage& image, const RgbaImage& patch, int x, int y)
{
    const PixelRect target
        = PixelRect{x, y, patch.width, patch.height}.Intersected({0, 0, image.width, image.height});
    for (int row = target.y; row < target.Bottom(); ++row) {
        const size_t to = (static_cast<size_t>(row) * image.width + target.x) * 4;
        // Subtracting x and y turns picture positions back into patch positions, which skips what
        // was cut off. A 10 wide patch at x = -3 has target.x 0 and width 7, so each row is copied
        // from patch column 3.
        const size_t from
            = (static_cast<size_t>(row - y) * patch.width + static_cast<size_t>(target.x - x)) * 4;
        std::memcpy(&image.rgba[to], &patch.rgba[from], static_cast<size_t>(target.width) * 4);
    }
}

void ImageOps::Blend(RgbaImage& image, const RgbaImage& patch, int x, int y)
{
    const PixelRect target
        = PixelRect{x, y, patch.width, patch.height}.Intersected({0, 0, image.width, image.height});
    for (int row = target.y; row < target.Bottom(); ++row) {
        for (int column = target.x; column < target.Right(); ++column) {
            uint8_t* to = &image.rgba[(static_cast<size_t>(row) * image.width + column) * 4];
            const uint8_t* from
                = &patch.rgba[(static_cast<size_t>(row - y) * patch.width + (column - x)) * 4];
            const int alpha = from[3];
            for (int channel = 0; channel < 3; ++channel) {
                // Adding 127 before dividing by 255 rounds to nearest. A patch value of 200 with
                // alpha 128 over 100 gives (25600 + 12700 + 127) / 255 = 150.
                to[channel] = static_cast<uint8_t>(
                    (from[channel] * alpha + to[channel] * (255 - alpha) + 127) / 255);
            }
            // An opaque pixel stays opaque: with alpha 128 over 255 this is 128 + 127 = 255.
            to[3] = static_cast<uint8_t>(alpha + (to[3] * (255 - alpha) + 127) / 255);
        }
    }
}

namespace {

// Gathers pixel pairs in two tiers: any difference in the four bytes counts as changed, but only
// those reaching StrongDistance enter the sum and the box. A shift of 20 in each of red, green and
// blue is a distance of about 34.6 and merely changed; a shift of 30 is about 52 and strong.
struct VisibilityCounter {
    Visibility result;
    double strongSum = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;

    void Add(const uint8_t* before, const uint8_t* after, int x, int y)
    {
        if (std::memcmp(before, after, 4) == 0) {
            return;
        }
        ++result.changedPixels;
        const double distance = ImageOps::ColourDistance(before, after);
        if (distance < ImageOps::StrongDistance) {
            return;
        }
        ++result.strongPixels;
        strongSum += distance;
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }

    // The caller passes an area of at least 1, so the division holds even for an empty rectangle.
    // With no strong pixels the result keeps its zero figures and empty box.
    Visibility Finish(long long area)
    {
        if (result.strongPixels > 0) {
            result.meanStrongDistance = strongSum / static_cast<double>(result.strongPixels);
            result.strongFraction
                = static_cast<double>(result.strongPixels) / static_cast<double>(area);
            result.strongBox = {left, top, right - left + 1, bottom - top + 1};
        }
        return result;
    }
};

} // namespace

// The patch's bytes are compared as they are, without blending them by alpha first. The fraction
// is taken over the whole patch, so a part hanging outside the picture lowers it.
Visibility ImageOps::Measure(const RgbaImage& base, const RgbaImage& patch, int atX, int atY)
{
    VisibilityCounter counter;
    const PixelRect area = PixelRect{atX, atY, patch.width, patch.height}.Intersected(
        {0, 0, base.width, base.height});
    for (int row = area.y; row < area.Bottom(); ++row) {
        for (int column = area.x; column < area.Right(); ++column) {
            counter.Add(&base.rgba[(static_cast<size_t>(row) * base.width + column) * 4],
                &patch.rgba[(static_cast<size_t>(row - atY) * patch.width + (column - atX)) * 4],
                column, row);
        }
    }
    return counter.Finish(
        std::max<long long>(1, PixelRect{0, 0, patch.width, patch.height}.Area()));
}

Visibility ImageOps::Compare(const RgbaImage& before, const RgbaImage& after, const PixelRect& area)
{
    VisibilityCounter counter;
    const PixelRect inside = area.Intersected({0, 0, before.width, before.height});
    for (int row = inside.y; row < inside.Bottom(); ++row) {
        for (int column = inside.x; column < inside.Right(); ++column) {
            const size_t at = (static_cast<size_t>(row) * before.width + column) * 4;
            counter.Add(&before.rgba[at], &after.rgba[at], column, row);
        }
    }
    // Here the fraction is taken over the clipped area, unlike in Measure.
    return counter.Finish(std::max<long long>(1, inside.Area()));
}

PixelRect ImageOps::ChangedBox(const RgbaImage& before, const RgbaImage& after)
{
    int left = before.width, top = before.height, right = -1, bottom = -1;
    for (int row = 0; row < before.height; ++row) {
        const uint8_t* a = &before.rgba[static_cast<size_t>(row) * before.width * 4];
        const uint8_t* b = &after.rgba[static_cast<size_t>(row) * before.width * 4];
        // Comparing whole rows first makes equal rows cheap, and only rows that differ are
        // searched by column.
        if (std::memcmp(a, b, static_cast<size_t>(before.width) * 4) == 0) {
            continue;
        }
        top = std::min(top, row);
        // Rows are visited from top to bottom, so the latest differing row is the lowest.
        bottom = row;
        for (int column = 0; column < before.width; ++column) {
            if (std::memcmp(a + column * 4, b + column * 4, 4) != 0) {
                left = std::min(left, column);
                right = std::max(right, column);
            }
        }
    }
    // right is still -1 only when no pixel differed; the starting edges would otherwise form a
    // meaningless box.
    if (right < 0) {
        return {};
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

} // namespace vistrel::content
