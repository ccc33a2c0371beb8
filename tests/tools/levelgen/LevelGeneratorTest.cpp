#include "tools/levelgen/LevelGenerator.h"

#include "engine/codec/Png.h"
#include "tools/levelcontent/FairnessRule.h"
#include "tools/levelcontent/ImageOps.h"
#include "tools/levelgen/PropCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vistrel::levelgen {

// Names the recipe in test output instead of dumping its bytes.
void PrintTo(const LevelRecipe& recipe, std::ostream* out)
{
    *out << recipe.id << " (" << Themes::Name(recipe.theme) << ", seed " << recipe.seed << ")";
}

} // namespace vistrel::levelgen

using namespace vistrel;
using namespace vistrel::levelgen;
using content::ImageOps;
using content::PixelRect;

namespace {

// Every file the level folder would hold, as bytes.
std::vector<std::vector<uint8_t>> Files(const content::Level& level)
{
    std::vector<std::vector<uint8_t>> files;
    const std::string data = level.Data().ToJson();
    files.emplace_back(data.begin(), data.end());
    files.push_back(Png::Encode(level.base).Value());
    for (const content::LevelPatch& patch : level.patches) {
        files.push_back(Png::Encode(patch.picture).Value());
    }
    return files;
}

// Fair as the level check judges it.
void ExpectFair(const content::Level& level)
{
    std::vector<PixelRect> areas;
    for (const content::LevelPatch& patch : level.patches) {
        areas.push_back(patch.Place());
    }
    for (const content::FairnessFinding& finding :
        content::FairnessRule::Judge(level.base, level.Modified(), areas, level.base.width)) {
        ADD_FAILURE() << "difference " << finding.difference << ": " << finding.problem;
    }
}

TEST(LevelGeneratorTest, SameRecipeGivesTheSameFilesByteForByte)
{
    const LevelRecipe recipe{"same", Theme::Harbour, 77, 6, false};
    Result<GeneratedLevel> first = LevelGenerator::Generate(recipe);
    Result<GeneratedLevel> second = LevelGenerator::Generate(recipe);
    ASSERT_TRUE(first.Ok()) << first.ErrorMessage();
    ASSERT_TRUE(second.Ok()) << second.ErrorMessage();
    EXPECT_EQ(Files(first->level), Files(second->level));
}

TEST(LevelGeneratorTest, AnotherSeedDrawsAnotherPicture)
{
    Result<GeneratedLevel> first = LevelGenerator::Generate({"a", Theme::Park, 1, 5, false});
    Result<GeneratedLevel> second = LevelGenerator::Generate({"b", Theme::Park, 2, 5, false});
    ASSERT_TRUE(first.Ok() && second.Ok());
    EXPECT_NE(first->level.base, second->level.base);
}

TEST(LevelGeneratorTest, UnknownThemeAndNoDifferencesAreRefused)
{
    EXPECT_FALSE(LevelGenerator::Generate({"x", Theme::Count, 1, 5, false}).Ok());
    EXPECT_FALSE(LevelGenerator::Generate({"x", Theme::Park, 1, 0, false}).Ok());
}

class LevelConstraintsTest : public testing::TestWithParam<LevelRecipe> { };

TEST_P(LevelConstraintsTest, PatchesAreSeparateLargeEnoughVisibleAndTheOnlyChanges)
{
    const LevelRecipe& recipe = GetParam();
    Result<GeneratedLevel> generated = LevelGenerator::Generate(recipe);
    ASSERT_TRUE(generated.Ok()) << generated.ErrorMessage();
    const content::Level& level = generated->level;
    const PlannerRules rules = LevelGenerator::RulesFor(recipe);

    EXPECT_EQ(level.id, recipe.id);
    ASSERT_EQ(static_cast<int>(level.patches.size()), recipe.differences);
    EXPECT_EQ(level.base.width, 1080);
    EXPECT_EQ(level.base.height, 810);
    const PixelRect picture{0, 0, level.base.width, level.base.height};
    for (size_t i = 0; i < level.patches.size(); ++i) {
        const PixelRect place = level.patches[i].Place();
        SCOPED_TRACE(
            "difference " + std::to_string(i) + ": " + generated->differences[i].description);
        EXPECT_GE(place.width, 40);
        EXPECT_GE(place.height, 40);
        EXPECT_EQ(place.Intersected(picture), place);
        for (size_t j = i + 1; j < level.patches.size(); ++j) {
            EXPECT_GE(place.GapTo(level.patches[j].Place()), rules.gap) << "and " << j;
        }
        EXPECT_TRUE(rules.floor.Passes(
            ImageOps::Measure(level.base, level.patches[i].picture, place.x, place.y)));
    }
    // The base with the patches drawn on it is exactly the modified scene.
    EXPECT_EQ(level.Modified(), generated->modified.Render());

    ExpectFair(level);
    // No changed thing is one of several look-alikes (a window in a row of windows, a
    // bubble in a cluster): the eye matches it to its neighbour. Nothing of the changed
    // prop's kind stands within three of its sizes.
    const Scene& base = generated->base;
    for (const Difference& difference : generated->differences) {
        const Prop& changed = base.props[difference.prop];
        const PixelRect box = PropCatalogue::Footprint(changed);
        const double side = std::max(box.width, box.height);
        for (size_t i = 0; i < base.props.size(); ++i) {
            if (i != difference.prop && !base.props[i].hidden
                && base.props[i].kind == changed.kind) {
                const PixelRect other = PropCatalogue::Footprint(base.props[i]);
                EXPECT_GT(
                    std::hypot(other.CentreX() - box.CentreX(), other.CentreY() - box.CentreY()),
                    3 * side)
                    << difference.description << " beside another like it";
            }
        }
    }
}

TEST(LevelGeneratorTest, AWindowInARowOfWindowsIsNeverChanged)
{
    // Windows two sizes apart: each has its twins well beyond its near surround, but in
    // the same row, so none may be the difference; a lone window far off may.
    Scene scene;
    for (double x : {200.0, 340.0, 480.0}) {
        Prop window;
        window.kind = PropKind::FacadeWindow;
        window.x = x;
        window.y = 400;
        window.size = 66;
        scene.props.push_back(window);
    }
    Prop lone = scene.props.front();
    lone.x = 900;
    lone.y = 760;
    scene.props.push_back(lone);
    const PlannerRules rules;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(DifferencePlanner::OneOfSeveral(scene, i, rules.lookAlikeReach)) << i;
    }
    EXPECT_FALSE(DifferencePlanner::OneOfSeveral(scene, 3, rules.lookAlikeReach));
    // A hidden twin (one a difference would add) does not count.
    scene.props[1].hidden = scene.props[2].hidden = true;
    EXPECT_FALSE(DifferencePlanner::OneOfSeveral(scene, 0, rules.lookAlikeReach));
}

INSTANTIATE_TEST_SUITE_P(Recipes, LevelConstraintsTest,
    testing::Values(LevelRecipe{"tutorial", Theme::Park, 1001, 3, true},
        LevelRecipe{"kitchen", Theme::Kitchen, 12, 8, false},
        LevelRecipe{"underwater", Theme::Underwater, 5, 10, false},
        // Shipped level 6: its street of window rows once had one window reshaped.
        LevelRecipe{"street", Theme::Street, 1006, LevelGenerator::DifferencesFor(6), false, 6}),
    [](const testing::TestParamInfo<LevelRecipe>& info) { return info.param.id; });

TEST(LevelGeneratorTest, DifficultyRisesSmoothlyWithTheLevelAndStartsBold)
{
    // Later levels: more differences, slighter resizes and moves, smaller patches; never
    // easier than an earlier level, and the first two as bold as they come.
    const int levels[] = {1, 2, 3, 6, 10, 20, 40, 60, 80, 200};
    double difficulty = 0;
    int count = 0;
    PlannerRules previous = LevelGenerator::RulesFor({"x", Theme::Park, 1, 5, false, 1});
    for (int level : levels) {
        SCOPED_TRACE("level " + std::to_string(level));
        const PlannerRules rules = LevelGenerator::RulesFor({"x", Theme::Park, 1, 5, false, level});
        EXPECT_GE(LevelGenerator::Difficulty(level), difficulty);
        EXPECT_LT(LevelGenerator::Difficulty(level), 1.0);
        EXPECT_GE(LevelGenerator::DifferencesFor(level), count);
        EXPECT_LE(LevelGenerator::DifferencesFor(level), 9);
        EXPECT_LE(rules.changeScale, previous.changeScale);
        EXPECT_GT(rules.changeScale, 0.6);
        EXPECT_LE(rules.maxArea, previous.maxArea);
        difficulty = LevelGenerator::Difficulty(level);
        count = LevelGenerator::DifferencesFor(level);
        previous = rules;
    }
    EXPECT_EQ(LevelGenerator::Difficulty(1), 0.0);
    EXPECT_EQ(LevelGenerator::Difficulty(2), 0.0);
    EXPECT_EQ(LevelGenerator::DifferencesFor(2), 5);
    EXPECT_EQ(LevelGenerator::DifferencesFor(80), 9);
    // No jump: neighbouring levels differ by little.
    for (int level = 2; level < 100; ++level) {
        EXPECT_LT(LevelGenerator::Difficulty(level + 1) - LevelGenerator::Difficulty(level), 0.05);
    }
    // The tutorial stays bold wherever it sits.
    EXPECT_EQ(LevelGenerator::RulesFor({"t", Theme::Park, 1, 3, true, 50}).changeScale, 1.0);
}

class HardLevelTest : public testing::TestWithParam<int> { };

TEST_P(HardLevelTest, EveryLevelOfTheCurveStillPassesTheRule)
{
    const int level = GetParam();
    const LevelRecipe recipe{
        "curve", Theme::Harbour, 77, LevelGenerator::DifferencesFor(level), false, level};
    Result<GeneratedLevel> generated = LevelGenerator::Generate(recipe);
    ASSERT_TRUE(generated.Ok()) << generated.ErrorMessage();
    ASSERT_EQ(static_cast<int>(generated->level.patches.size()), recipe.differences);
    ExpectFair(generated->level);
}

INSTANTIATE_TEST_SUITE_P(Levels, HardLevelTest, testing::Values(2, 20, 80));

TEST(LevelGeneratorTest, TutorialDifferencesArePlainOnes)
{
    Result<GeneratedLevel> generated = LevelGenerator::Generate({"t", Theme::Beach, 3, 3, true});
    ASSERT_TRUE(generated.Ok()) << generated.ErrorMessage();
    for (const Difference& difference : generated->differences) {
        EXPECT_TRUE(difference.kind == DifferenceKind::Missing
            || difference.kind == DifferenceKind::Added
            || difference.kind == DifferenceKind::Recoloured)
            << difference.description;
        EXPECT_GE(difference.patch.width, 80);
        EXPECT_GE(difference.patch.height, 80);
    }
}

} // namespace
