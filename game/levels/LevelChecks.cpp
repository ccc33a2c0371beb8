/*
 * Checks a level's canvas, difference positions and picture sizes, and words the first problem
 * found. CanvasProblem needs just the level's data, while PictureProblem also needs the picture
 * sizes; both return an empty string when nothing is wrong. PictureProblem does not repeat the
 * canvas checks, so CanvasProblem belongs before it. Within each, cheap checks on single values
 * come before the comparisons of pairs, which rely on them.
 */
#include "game/levels/LevelChecks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace vistrel {

namespace {

// Narrowing to float makes to_chars write the shortest text that reads back as that float, so a
// stored 0.1f prints as 0.1 and not as 0.10000000149. 32 characters are ample for that.
std::string Number(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "infinity" : "-infinity";
    char text[32];
    const auto written = std::to_chars(std::begin(text), std::end(text), static_cast<float>(value));
    return std::string(text, written.ptr);
}

std::string Point(Vector2 point)
{
    return "(" + Number(point.x) + ", " + Number(point.y) + ")";
}

std::string Size(PictureSize size)
{
    return std::to_string(size.width) + " x " + std::to_string(size.height);
}

std::string PatchName(size_t difference)
{
    return "mix_" + std::to_string(difference + 1) + ".png (difference "
        + std::to_string(difference) + ")";
}

bool Finite(Vector2 point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// A patch as the board draws it, in design units: centred on its position, scaled by
// the canvas's size over the base picture's.
struct Area {
    // Measured from the canvas's top left corner with y growing downwards, so top is the smaller
    // number.
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

Area PatchArea(Vector2 position, PictureSize patch, Vector2 designSize, PictureSize base)
{
    // The base's sides can't be zero here: PictureProblem has already found every patch to be at
    // least 1 pixel each way and no larger than the base.
    const double width
        = static_cast<double>(patch.width) * designSize.x / static_cast<double>(base.width);
    const double height
        = static_cast<double>(patch.height) * designSize.y / static_cast<double>(base.height);
    return {position.x - width / 2, position.y - height / 2, position.x + width / 2,
        position.y + height / 2};
}

bool Overlap(const Area& a, const Area& b)
{
    // The width the two areas share, negative when they lie apart. Spans 0 to 100 and 90 to 180
    // share 100 - 90 = 10. Areas overlap when they share more than PixelSlack both across and
    // down.
    const double across = std::min(a.right, b.right) - std::max(a.left, b.left);
    const double down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return across > LevelChecks::PixelSlack && down > LevelChecks::PixelSlack;
}

} // namespace

uint64_t PictureSize::DecodedBytes() const
{
    // A negative side cast to unsigned would become a huge number, so such sizes count as no
    // bytes.
    if (width <= 0 || height <= 0)
        return 0;
    // Four bytes for each pixel, so 1000 x 1000 takes 4,000,000. The casts come before the product
    // to keep it in 64 bits.
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
}

std::string LevelChecks::CanvasProblem(Vector2 designSize, std::span<const Vector2> positions)
{
    if (!(Finite(designSize) && designSize.x > 0 && designSize.y > 0))
        return "has DesignSize " + Point(designSize) + "; both sides must be positive";
    if (designSize.x < MinDesignSide || designSize.y < MinDesignSide || designSize.x > MaxDesignSide
        || designSize.y > MaxDesignSide)
        return "has DesignSize " + Point(designSize) + "; each side must be "
            + Number(MinDesignSide) + " to " + Number(MaxDesignSide);
    for (size_t index = 0; index < positions.size(); ++index) {
        const Vector2 at = positions[index];
        // Written as a negated range test so that NaN, which fails every comparison, is refused as
        // well. Points exactly on an edge pass.
        if (!(at.x >= 0 && at.x <= designSize.x && at.y >= 0 && at.y <= designSize.y))
            return "has DiffPos[" + std::to_string(index) + "] " + Point(at)
                + " outside DesignSize " + Point(designSize);
    }
    const double apartX = designSize.x * MinSpacingFraction;
    const double apartY = designSize.y * MinSpacingFraction;
    for (size_t first = 0; first < positions.size(); ++first) {
        // Starting after first tests each pair once and keeps a position from being compared with
        // itself.
        for (size_t second = first + 1; second < positions.size(); ++second) {
            const Vector2 a = positions[first];
            const Vector2 b = positions[second];
            // Being close on both axes is what fails. If 50 were needed each way, (100, 100) and
            // (120, 400) would pass, since they are 300 apart down.
            if (std::abs(a.x - b.x) < apartX && std::abs(a.y - b.y) < apartY)
                return "has DiffPos[" + std::to_string(first) + "] " + Point(a) + " and DiffPos["
                    + std::to_string(second) + "] " + Point(b)
                    + " too close to tell apart (they must be " + Number(apartX) + " across or "
                    + Number(apartY) + " down apart)";
        }
    }
    return {};
}

std::string LevelChecks::PictureProblem(Vector2 designSize, std::span<const Vector2> positions,
    PictureSize base, std::span<const PictureSize> patches)
{
    // Comes first because the loop over the areas uses one index for both positions and patches.
    if (patches.size() != positions.size())
        return "has " + std::to_string(positions.size()) + " differences but "
            + std::to_string(patches.size()) + " patch pictures";
    // Negated for the same reason as the position test: a NaN design side ends up refused.
    if (!(std::abs(static_cast<double>(base.width) - designSize.x) <= PixelSlack
            && std::abs(static_cast<double>(base.height) - designSize.y) <= PixelSlack))
        return "base.png is " + Size(base) + " pixels but DesignSize is " + Point(designSize)
            + "; the base picture must fill the design canvas pixel for pixel";
    uint64_t total = base.DecodedBytes();
    for (size_t index = 0; index < patches.size(); ++index) {
        const PictureSize patch = patches[index];
        if (patch.width <= 0 || patch.height <= 0 || patch.width > base.width
            || patch.height > base.height)
            return PatchName(index) + " is " + Size(patch) + " pixels, larger than the "
                + Size(base) + " base picture";
        total += patch.DecodedBytes();
    }
    // Checked on the sum of base and patches, so pictures that are each acceptable can still fail
    // together.
    if (total > MaxDecodedBytes)
        return "the pictures take " + std::to_string(total) + " bytes decoded, more than a level's "
            + std::to_string(MaxDecodedBytes);

    std::vector<Area> areas;
    for (size_t index = 0; index < patches.size(); ++index) {
        const Area area = PatchArea(positions[index], patches[index], designSize, base);
        // A patch may fit the base and still stick out because of where it is centred: 100 wide at
        // x 40, drawn at scale 1, it starts at -10. Overshoot up to PixelSlack is let through.
        if (area.left < -PixelSlack || area.top < -PixelSlack
            || area.right > designSize.x + PixelSlack || area.bottom > designSize.y + PixelSlack)
            return PatchName(index) + ", " + Size(patches[index]) + " pixels centred at "
                + Point(positions[index]) + ", reaches outside the " + Point(designSize)
                + " picture";
        // areas holds the earlier patches alone, so each pair is compared once and the message
        // names the lower number first.
        for (size_t other = 0; other < areas.size(); ++other) {
            if (Overlap(areas[other], area))
                return "the patches " + PatchName(other) + " and " + PatchName(index) + " overlap";
        }
        areas.push_back(area);
    }
    return {};
}

} // namespace vistrel
