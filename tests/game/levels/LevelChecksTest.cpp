/*
 * Exercises the rules that decide whether a level's canvas, difference positions and picture sizes
 * can make a playable level. The first two tests feed tables of plain numbers to the checks, which
 * answer with an empty string for acceptance or else a text naming the problem. The last test runs
 * the same kind of judgement over real content, from data file through picture bytes, so that
 * tightening a rule cannot silently shut out levels that already exist.
 */
#include "game/levels/LevelChecks.h"

#include "game/levels/LevelDataFile.h"
#include "game/levels/LevelPicture.h"

#include "LevelLoadingSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace vistrel;
using vistrel::testing::BuiltContent;
using vistrel::testing::BuiltLevelStore;
using vistrel::testing::ContentFixture;
using vistrel::testing::ReadText;

namespace {

constexpr float Infinity = std::numeric_limits<float>::infinity();

// Three differences well apart on a 1080 x 810 canvas, as the shipped levels are.
const std::vector<Vector2> Spread{{200, 200}, {540, 400}, {900, 700}};

// Identical positions for the case where every difference sits on the same spot.
std::vector<Vector2> Nine(Vector2 at)
{
    return std::vector<Vector2>(9, at);
}

} // namespace

// Each side must be 100 to 4096, and both ends are accepted. Infinity is caught by the "positive"
// rule with its own message, whereas 1e30 is finite and meets the range rule. Two positions are
// too close only if they are near on both axes: (300, 300) and (310, 305) differ by 10 and 5,
// under 27 and 20.25. A gap of exactly 27 passes, so the limit itself is allowed.
TEST(LevelChecksTest, CanvasesAndPositionsThatCannotBeALevelAreRefused)
{
    const struct {
        const char* what;
        Vector2 designSize;
        std::vector<Vector2> positions;
        // Empty: accepted.
        std::string problem;
    } cases[] = {
        {"a shipped level's canvas", {1080, 810}, Spread, ""},
        {"the smallest canvas", {100, 100}, {{50, 50}}, ""},
        {"the largest canvas", {4096, 4096}, {{50, 50}}, ""},
        {"a 10 x 10 canvas", {10, 10}, {{5, 5}},
            "has DesignSize (10, 10); each side must be 100 to 4096"},
        {"a vanishing canvas", {1e-30f, 1e-30f}, {{0, 0}},
            "has DesignSize (1e-30, 1e-30); each side"},
        {"a huge canvas", {1e30f, 1e30f}, {{5, 5}}, "has DesignSize (1e+30, 1e+30); each side"},
        {"one side too long", {1080, 4097}, {{5, 5}}, "each side must be 100 to 4096"},
        {"an infinite canvas", {Infinity, 810}, {{5, 5}},
            "(infinity, 810); both sides must be positive"},
        {"nine positions in one place", {1080, 810}, Nine({300, 300}),
            "has DiffPos[0] (300, 300) and DiffPos[1] (300, 300) too close to tell apart"},
        {"two a few pixels apart", {1080, 810}, {{300, 300}, {900, 100}, {310, 305}},
            "has DiffPos[0] (300, 300) and DiffPos[2] (310, 305) too close"},
        // 1/40 of 1080 x 810 is 27 x 20.25: far enough on one axis is far enough.
        {"apart across only", {1080, 810}, {{300, 300}, {327, 300}}, ""},
        {"apart down only", {1080, 810}, {{300, 300}, {300, 320.5f}}, ""},
        {"a position off the canvas", {1080, 810}, {{1081, 10}},
            "has DiffPos[0] (1081, 10) outside"},
        {"an infinite position", {1080, 810}, {{-Infinity, 10}}, "(-infinity, 10) outside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string problem = LevelChecks::CanvasProblem(c.designSize, c.positions);
        // Acceptance is compared with the exact empty string, because searching for an empty text
        // would succeed in any problem. Refusals look for a fragment, so a row may quote just the
        // telling part of the message.
        if (c.problem.empty())
            EXPECT_EQ(problem, "");
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

// Sizes are enough to judge the fit, so no pixels are needed. A patch is centred on its position:
// 60 wide at x = 20 starts at -10 and is refused, but at x = 29 it starts at -1, within the one
// pixel of slack. The base has the same slack, so 1081 x 809 passes and 1078 x 810 does not.
// Patches at x = 540 and 600 meet at 570 and only touch. At four bytes a pixel, the 4096 base and
// 2048 patch use the budget exactly, and the 100 x 100 patch adds 40000 bytes too many.
TEST(LevelChecksTest, PicturesThatDoNotFitTheirLevelAreRefusedBySizeAlone)
{
    const Vector2 canvas{1080, 810};
    const PictureSize base{1080, 810};
    const PictureSize patch{60, 40};
    // One size per position in Spread. The number of sizes must match the number of positions,
    // which the "patch missing" row breaks with two sizes for three differences.
    const std::vector<PictureSize> three(3, patch);
    const struct {
        const char* what;
        Vector2 designSize;
        std::vector<Vector2> positions;
        PictureSize base;
        std::vector<PictureSize> patches;
        std::string problem;
    } cases[] = {
        {"a shipped level", canvas, Spread, base, three, ""},
        {"a base a pixel off the canvas", canvas, Spread, {1081, 809}, three, ""},
        {"a 64 x 64 base picture", canvas, Spread, {64, 64}, three,
            "base.png is 64 x 64 pixels but DesignSize is (1080, 810)"},
        {"a base two pixels short", canvas, Spread, {1078, 810}, three, "base.png is 1078 x 810"},
        {"a patch larger than the picture", canvas, Spread, base, {patch, {1200, 40}, patch},
            "mix_2.png (difference 1) is 1200 x 40 pixels, larger than the 1080 x 810 base"},
        {"a patch without pixels", canvas, Spread, base, {patch, patch, {0, 40}},
            "mix_3.png (difference 2) is 0 x 40 pixels"},
        {"a patch reaching past the edge", canvas, {{20, 400}, {540, 400}, {900, 700}}, base, three,
            "mix_1.png (difference 0), 60 x 40 pixels centred at (20, 400), reaches outside"},
        {"a patch reaching a pixel past the edge", canvas, {{29, 400}, {540, 400}, {900, 700}},
            base, three, ""},
        {"patches that overlap", canvas, {{200, 200}, {540, 400}, {560, 420}}, base, three,
            "the patches mix_2.png (difference 1) and mix_3.png (difference 2) overlap"},
        {"patches that touch", canvas, {{200, 200}, {540, 400}, {600, 400}}, base, three, ""},
        {"a patch missing", canvas, Spread, base, {patch, patch}, "has 3 differences but 2 patch"},
        {"the largest base with small patches", {4096, 4096}, {{100, 100}}, {4096, 4096},
            {{100, 100}}, ""},
        {"beyond the budget", {4096, 4096}, {{1100, 1100}, {3000, 3000}}, {4096, 4096},
            {{2048, 2048}, {100, 100}},
            "the pictures take 83926080 bytes decoded, more than a level's 83886080"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string problem
            = LevelChecks::PictureProblem(c.designSize, c.positions, c.base, c.patches);
        if (c.problem.empty())
            EXPECT_EQ(problem, "");
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

// The rules must not refuse a level the game ships or its store serves.
TEST(LevelChecksTest, EveryShippedAndGeneratedLevelPasses)
{
    // Counted because a loop over an empty folder would pass without checking anything; the total
    // at the end catches that.
    int checked = 0;
    for (const std::filesystem::path& root :
        {BuiltContent() / "Levels", BuiltLevelStore() / "levels"}) {
        for (const auto& entry : std::filesystem::directory_iterator(root)) {
            // A level is a folder; loose files beside the folders are passed over.
            if (!entry.is_directory())
                continue;
            const std::filesystem::path folder = entry.path();
            SCOPED_TRACE(folder.string());
            Result<LevelData> level = ParseLevelDataFile(ReadText(folder / "data.json"), "shipped");
            // This must stop the test, since the lines below read the level through the result and
            // take the number of patches from it.
            ASSERT_TRUE(level) << level.ErrorMessage();
            std::vector<std::vector<uint8_t>> files;
            // Names and files grow in step, base first and then the patches in order, so that an
            // index means the same picture in both and a problem can name the right file.
            std::vector<std::string> names{"base.png"};
            files.push_back(ContentFixture::Bytes(ReadText(folder / "base.png")));
            for (int patch = 1; patch <= level->DiffCount; ++patch) {
                names.push_back("mix_" + std::to_string(patch) + ".png");
                files.push_back(ContentFixture::Bytes(ReadText(folder / names.back())));
            }
            // The spans only point at the bytes held in files, which therefore has to live until
            // the check has returned.
            const std::vector<std::span<const uint8_t>> pictures(files.begin(), files.end());
            Result<void> usable = CheckLevelPictures(*level, pictures, names);
            EXPECT_TRUE(usable) << usable.ErrorMessage();
            ++checked;
        }
    }
    // Adding or removing shipped or built levels means changing this number too.
    EXPECT_EQ(checked, 80) << "20 shipped levels and the 60 of the built store";
}
