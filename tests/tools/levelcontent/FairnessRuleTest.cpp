/*
 * Tests the rule that decides whether players can see a difference, using cut-outs from levels,
 * painted shapes and whole layouts. The picture tests measure the change between a before and an
 * after picture over the whole area and look for a phrase in the joined problems; no problems
 * means fair. Several painted cases sit close to the limits. The last two tests call Judge
 * instead, which also looks at where the differences' rectangles lie.
 */
#include "tools/levelcontent/FairnessRule.h"

#include "engine/codec/Png.h"
#include "tools/levelcontent/Files.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace vistrel;
using namespace vistrel::content;
using namespace vistrel::content::fixtures;

namespace {

// Distances are taken from pixel centres, hence the 0.5. A disc centred at x = 100 in a 200-pixel
// row is then exactly symmetric: columns 60 and 139 both lie 39.5 from the centre. The mirror test
// depends on this.
void PaintDisc(RgbaImage& image, double cx, double cy, double radius)
{
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius) {
                Paint(image, {x, y, 1, 1}, 30, 30, 200);
            }
        }
    }
}

// Returns a value, so it cannot use ASSERT: a missing file is recorded as a failure and an empty
// picture goes back to the caller, whose test goes on.
RgbaImage Fixture(const std::string& name)
{
    const std::string path = std::string(VISTREL_TOOLS_TEST_DIR) + "/levelcontent/fairness/" + name;
    Result<std::vector<uint8_t>> bytes = Files::Read(path);
    EXPECT_TRUE(bytes.Ok()) << path;
    if (!bytes) {
        return {};
    }
    return Png::Decode(*bytes).Value();
}

// Treats the whole picture as the difference's rectangle. `scale` is design units per pixel: at 2,
// a square 25 pixels wide measures 50 units.
std::vector<std::string> ProblemsOf(
    const RgbaImage& before, const RgbaImage& after, double scale = 1)
{
    return FairnessRule::Problems(
        FairnessRule::Measure(before, after, {0, 0, before.width, before.height}), scale);
}

std::string Joined(const std::vector<std::string>& problems)
{
    std::string text;
    for (const std::string& problem : problems) {
        text += problem + "; ";
    }
    return text;
}

struct RealCase {
    // Cut from a level as players met it: <name>.base.png and <name>.modified.png, the
    // difference's patch at design size.
    const char* name;
    bool fair;
    // A phrase an unfair case's problems must contain.
    const char* expected;
};

// GoogleTest finds this by argument lookup and prints the name in failures instead of the struct's
// raw bytes.
void PrintTo(const RealCase& real, std::ostream* out)
{
    *out << real.name;
}

class FairnessRealCaseTest : public testing::TestWithParam<RealCase> { };

TEST_P(FairnessRealCaseTest, IsJudgedAsPlayersFoundIt)
{
    const RealCase& real = GetParam();
    const RgbaImage before = Fixture(std::string(real.name) + ".base.png");
    const RgbaImage after = Fixture(std::string(real.name) + ".modified.png");
    ASSERT_EQ(before.width, after.width);
    const std::vector<std::string> problems = ProblemsOf(before, after);
    if (real.fair) {
        EXPECT_TRUE(problems.empty()) << Joined(problems);
    } else {
        EXPECT_NE(Joined(problems).find(real.expected), std::string::npos) << Joined(problems);
    }
}

// A fair case's phrase is not read, as the test then wants no problems at all.
INSTANTIATE_TEST_SUITE_P(Levels, FairnessRealCaseTest,
    testing::Values(RealCase{"l02-flipped-bird", false, "too small"},
        RealCase{"l03-bottle-colour", false, "too narrow"},
        RealCase{"l05-purple-crab", false, "too small"},
        RealCase{"l05-bubbles", false, "too small"},
        RealCase{"l21-moved-flower", false, "too small"}, RealCase{"l01-dog-colour", true, ""},
        RealCase{"l03-missing-books", true, ""}, RealCase{"l03-added-cat", true, ""}));

// Greys have no colour component, so their delta E is the difference in L* alone: 100 from black
// to white, and about 50.03 from black to 119, hence the wider tolerance there.
TEST(FairnessRuleTest, DeltaEFollowsCielab)
{
    const uint8_t black[4]{0, 0, 0, 255}, white[4]{255, 255, 255, 255};
    const uint8_t grey[4]{119, 119, 119, 255};
    EXPECT_NEAR(FairnessRule::DeltaE(black, white), 100.0, 0.01);
    EXPECT_NEAR(FairnessRule::DeltaE(grey, grey), 0.0, 1e-9);
    // sRGB 119 grey is L* 50.
    EXPECT_NEAR(FairnessRule::DeltaE(black, grey), 50.0, 0.3);
}

struct SyntheticCase {
    const char* name;
    // A change painted on a 200 x 200 mid-grey picture.
    std::function<void(RgbaImage&)> change;
    double scale;
    // Empty when the change is fair.
    const char* expected;
};

void PrintTo(const SyntheticCase& synthetic, std::ostream* out)
{
    *out << synthetic.name;
}

class FairnessSyntheticTest : public testing::TestWithParam<SyntheticCase> { };

TEST_P(FairnessSyntheticTest, IsJudged)
{
    const SyntheticCase& synthetic = GetParam();
    const RgbaImage before = Filled(200, 200, 128, 128, 128);
    RgbaImage after = before;
    synthetic.change(after);
    const std::string problems = Joined(ProblemsOf(before, after, synthetic.scale));
    if (std::string(synthetic.expected).empty()) {
        EXPECT_TRUE(problems.empty()) << problems;
    } else {
        EXPECT_NE(problems.find(synthetic.expected), std::string::npos) << problems;
    }
}

// The first two cases pin the least width between 39 and 40 units: the strip covers 5,850 square
// units against the square's 1,600, yet fails on its short side.
INSTANTIATE_TEST_SUITE_P(Edges, FairnessSyntheticTest,
    testing::Values(SyntheticCase{"square_of_40_is_enough",
                        [](RgbaImage& image) {
                            Paint(image, {50, 50, 40, 40}, 230, 30, 30);
                        },
                        1, ""},
        SyntheticCase{"strip_39_high_is_too_narrow",
            [](RgbaImage& image) {
                Paint(image, {20, 50, 150, 39}, 230, 30, 30);
            },
            1, "too narrow"},
        SyntheticCase{"ring_spread_over_a_big_box_is_too_small",
            [](RgbaImage& image) {
                // Four 2-pixel bars outline a 100 x 100 box. They overlap at the corners, so 800 -
                // 16 = 784 pixels change: the size that counts is the changed pixels, not the box.
                Paint(image, {40, 40, 100, 2}, 230, 30, 30);
                Paint(image, {40, 138, 100, 2}, 230, 30, 30);
                Paint(image, {40, 40, 2, 100}, 230, 30, 30);
                Paint(image, {138, 40, 2, 100}, 230, 30, 30);
            },
            1, "too small"},
        // Half the pixels' size on a picture drawn at half the design size.
        SyntheticCase{"measured_in_design_units",
            [](RgbaImage& image) {
                // 50 x 50 design units at scale 2, or 2,500 square units; the next case has the
                // same pixels at scale 1 and is left with 625.
                Paint(image, {50, 50, 25, 25}, 230, 30, 30);
            },
            2, ""},
        SyntheticCase{"same_square_in_pixels_is_too_small",
            [](RgbaImage& image) {
                Paint(image, {50, 50, 25, 25}, 230, 30, 30);
            },
            1, "too small"},
        // About delta E 27 on mid grey: clearly changed, yet faint on average.
        SyntheticCase{"slight_shift_is_too_faint",
            [](RgbaImage& image) {
                Paint(image, {40, 40, 100, 100}, 128, 128, 80);
            },
            1, "too faint"},
        // About delta E 10: nothing counts as clearly changed at all.
        SyntheticCase{"near_identical_hue_changes_nothing_clearly",
            [](RgbaImage& image) {
                Paint(image, {40, 40, 100, 100}, 136, 128, 118);
            },
            1, "too small"}));

RgbaImage Mirrored(const RgbaImage& image)
{
    RgbaImage mirrored = image;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Column x goes to width - 1 - x, four bytes a pixel. The cast makes the index
            // arithmetic size_t rather than int.
            std::copy_n(&image.rgba[(static_cast<size_t>(y) * image.width + x) * 4], 4,
                &mirrored.rgba[(static_cast<size_t>(y) * image.width + image.width - 1 - x) * 4]);
        }
    }
    return mirrored;
}

TEST(FairnessRuleTest, AFlippedThingCountsOnlyWhereItIsAsymmetric)
{
    RgbaImage symmetric = Filled(200, 200, 128, 128, 128);
    // The disc maps onto itself, so no pixel changes, and the rule reports a change of nothing as
    // too small.
    PaintDisc(symmetric, 100, 100, 40);
    EXPECT_NE(
        Joined(ProblemsOf(symmetric, Mirrored(symmetric))).find("too small"), std::string::npos);
    // An L shape: its foot swaps sides when turned over.
    RgbaImage asymmetric = Filled(200, 200, 128, 128, 128);
    // The shape and its mirror image differ on 80 rows x 60 columns above the foot and 40 rows x
    // 40 columns at its ends: 6,400 changed pixels.
    Paint(asymmetric, {40, 40, 30, 120}, 30, 30, 200);
    Paint(asymmetric, {40, 120, 100, 40}, 30, 30, 200);
    EXPECT_TRUE(ProblemsOf(asymmetric, Mirrored(asymmetric)).empty())
        << Joined(ProblemsOf(asymmetric, Mirrored(asymmetric)));
}

TEST(FairnessRuleTest, AMovedThingMustMoveAVisibleDistance)
{
    // A 50-unit disc moved 11 units (the flower players missed) against one moved past
    // its own width.
    RgbaImage before = Filled(240, 200, 128, 128, 128);
    PaintDisc(before, 80, 100, 25);
    RgbaImage near = Filled(240, 200, 128, 128, 128);
    // Largely overlaps the first disc, so just two crescents change, about 1,090 pixels together.
    // The far disc, 70 pixels away, clears the 50-pixel width, so both full discs count, about
    // 3,900.
    PaintDisc(near, 91, 100, 25);
    RgbaImage far = Filled(240, 200, 128, 128, 128);
    PaintDisc(far, 150, 100, 25);
    EXPECT_NE(Joined(ProblemsOf(before, near)).find("too small"), std::string::npos);
    EXPECT_TRUE(ProblemsOf(before, far).empty()) << Joined(ProblemsOf(before, far));
}

TEST(FairnessRuleTest, DifferencesMayNeitherOverlapNorTouch)
{
    const RgbaImage base = Filled(400, 200, 128, 128, 128);
    RgbaImage modified = base;
    Paint(modified, {10, 10, 60, 60}, 230, 30, 30);
    Paint(modified, {80, 10, 60, 60}, 230, 30, 30);
    const PixelRect first{0, 0, 80, 80};
    // `first` covers columns 0 to 79. Starting the second at 81 leaves one free column and passes,
    // 80 touches and 60 overlaps.
    EXPECT_TRUE(FairnessRule::Judge(base, modified, {first, {81, 0, 80, 80}}, 400).empty());
    const std::vector<FairnessFinding> touching
        = FairnessRule::Judge(base, modified, {first, {80, 0, 80, 80}}, 400);
    ASSERT_EQ(touching.size(), 1u);
    // The pair is reported once, on the first difference. This index counts from zero, while the
    // text names the other difference counting from one.
    EXPECT_EQ(touching[0].difference, 0);
    EXPECT_NE(touching[0].problem.find("touches difference 2"), std::string::npos);
    const std::vector<FairnessFinding> overlapping
        = FairnessRule::Judge(base, modified, {first, {60, 0, 80, 80}}, 400);
    ASSERT_EQ(overlapping.size(), 1u);
    EXPECT_NE(overlapping[0].problem.find("overlaps difference 2"), std::string::npos);
}

TEST(FairnessRuleTest, ADifferenceUnderTheControlsIsRefused)
{
    const RgbaImage base = Filled(400, 200, 128, 128, 128);
    RgbaImage modified = base;
    Paint(modified, {300, 10, 60, 60}, 230, 30, 30);
    const std::vector<PixelRect> areas{{290, 0, 80, 80}};
    EXPECT_TRUE(FairnessRule::Judge(base, modified, areas, 400).empty());
    FairnessLimits limits;
    // Covered rectangles are in design units: the picture is drawn at half size here.
    limits.covered = {{700, 0, 100, 40}};
    // A design width of 800 on a 400-pixel picture makes the scale 2. The area becomes columns 580
    // to 740 and rows 0 to 160, which meets the covered rectangle from 700 to 740.
    const std::vector<FairnessFinding> covered
        = FairnessRule::Judge(base, modified, areas, 800, limits);
    ASSERT_EQ(covered.size(), 1u);
    EXPECT_NE(covered[0].problem.find("under the board's controls"), std::string::npos);
}

} // namespace
