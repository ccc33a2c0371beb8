/*
 * Paints flat windows on a plain wall and asks LookAlikeSearch for the nearest match of a box
 * around one of them. A low error means a twin was found, a high one that the best candidate is
 * still a poor match. The mask from Everything marks the whole box as compared.
 */
#include "tools/levelcontent/LookAlikeSearch.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::content;
using namespace vistrel::content::fixtures;

namespace {

// A window: a dark frame around a pale pane, on a mid-grey wall.
void PaintWindow(RgbaImage& image, int x, int y)
{
    Paint(image, {x, y, 40, 50}, 60, 40, 30);
    Paint(image, {x + 5, y + 5, 30, 40}, 180, 220, 240);
}

std::vector<uint8_t> Everything(const PixelRect& box)
{
    return std::vector<uint8_t>(static_cast<size_t>(box.width) * box.height, 1);
}

TEST(LookAlikeSearchTest, FindsATwinBesideTheRegion)
{
    RgbaImage wall = Filled(400, 200, 128, 128, 128);
    PaintWindow(wall, 100, 60);
    PaintWindow(wall, 170, 60);
    const PixelRect box{98, 58, 44, 54};
    const LookAlike found = LookAlikeSearch(wall).Nearest(box, Everything(box), 2);
    EXPECT_LT(found.error, 2.0);
    // The box starts 2 pixels left of and above its window, so the twin at 170 is reported at 168.
    EXPECT_EQ(found.where.x, 168);
    EXPECT_GT(found.distinct, 20.0);
}

TEST(LookAlikeSearchTest, ALoneThingHasNoTwin)
{
    RgbaImage wall = Filled(400, 200, 128, 128, 128);
    PaintWindow(wall, 100, 60);
    const PixelRect box{98, 58, 44, 54};
    const LookAlike found = LookAlikeSearch(wall).Nearest(box, Everything(box), 2);
    EXPECT_GT(found.error, 20.0);
}

TEST(LookAlikeSearchTest, ATwinBeyondTheReachIsNotLookedFor)
{
    RgbaImage wall = Filled(600, 200, 128, 128, 128);
    PaintWindow(wall, 100, 60);
    PaintWindow(wall, 400, 60);
    const PixelRect box{98, 58, 44, 54};
    EXPECT_GT(LookAlikeSearch(wall).Nearest(box, Everything(box), 2).error, 20.0);
    // The twin is 300 pixels away, between five and six box heights.
    EXPECT_LT(LookAlikeSearch(wall).Nearest(box, Everything(box), 6).error, 2.0);
}

} // namespace
