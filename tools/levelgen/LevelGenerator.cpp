#include "tools/levelgen/LevelGenerator.h"

#include "tools/levelcontent/FairnessRule.h"
#include "tools/levelcontent/ImageOps.h"
#include "tools/levelgen/SceneComposer.h"

#include <algorithm>
#include <cmath>

namespace vistrel::levelgen {

using content::ImageOps;
using content::Visibility;

namespace {

// A scene that cannot hold its differences is given up on after few tries, so trying
// many scenes is cheap and keeps a demanding recipe (the tutorial's) safely buildable.
constexpr int MaxAttempts = 48;

// Every changed pixel lies in a patch, and every patch passes the floor and the fairness
// rule against the final pictures (another difference could in principle have spoilt one).
bool Proven(const RgbaImage& base, const RgbaImage& modified,
    const std::vector<Difference>& differences, const content::VisibilityFloor& floor)
{
    RgbaImage outside = modified;
    for (const Difference& difference : differences) {
        ImageOps::Paste(outside, ImageOps::Crop(base, difference.patch), difference.patch.x,
            difference.patch.y);
        const Visibility visibility = ImageOps::Compare(base, modified, difference.patch);
        if (!floor.Passes(visibility)) {
            return false;
        }
    }
    if (outside != base) {
        return false;
    }
    std::vector<content::PixelRect> areas;
    for (const Difference& difference : differences) {
        areas.push_back(difference.patch);
    }
    return content::FairnessRule::Judge(base, modified, areas, base.width).empty();
}

} // namespace

double LevelGenerator::Difficulty(int level)
{
    return level <= 2 ? 0.0 : 1.0 - std::exp(-(level - 2) / 25.0);
}

int LevelGenerator::DifferencesFor(int level)
{
    return 5 + static_cast<int>(std::lround(4.4 * Difficulty(level)));
}

PlannerRules LevelGenerator::RulesFor(const LevelRecipe& recipe)
{
    PlannerRules rules;
    // Later levels resize and move things by less and keep to smaller things; the
    // planner still holds every change to the fairness rule, so a change too slight to
    // pass is traded for another rather than shipped.
    const double difficulty = recipe.tutorial ? 0.0 : Difficulty(recipe.level);
    rules.changeScale = 1.0 - 0.3 * difficulty;
    rules.maxArea
        = static_cast<long long>(static_cast<double>(rules.maxArea) * (1.0 - 0.25 * difficulty));
    if (recipe.tutorial) {
        rules.kinds = {DifferenceKind::Missing, DifferenceKind::Added, DifferenceKind::Recoloured};
        // Bright things a beginner names at once, seen whole.
        rules.avoid = {PropKind::Cloud, PropKind::Sun, PropKind::Rock, PropKind::Stump,
            PropKind::Log, PropKind::Bush, PropKind::TreePine};
        rules.edgeMargin = 24;
        rules.distinctKinds = true;
        rules.floor.minStrongPixels = 3000;
        rules.floor.minStrongFraction = 0.2;
        rules.floor.minStrongSide = 50;
        rules.minSide = 80;
        rules.gap = 60;
        rules.maxArea = 90000;
        rules.maxSide = 360;
    }
    return rules;
}

Result<GeneratedLevel> LevelGenerator::Generate(const LevelRecipe& recipe)
{
    if (recipe.theme == Theme::Count) {
        return Error{"level " + recipe.id + ": unknown theme"};
    }
    const int count = recipe.differences;
    if (count < 1) {
        return Error{"level " + recipe.id + ": needs at least one difference"};
    }
    const PlannerRules rules = RulesFor(recipe);
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        Random random(
            recipe.seed * 0x100000001b3ull + static_cast<uint64_t>(attempt) * 0x9e3779b9ull);
        Random composing = random.Fork(1);
        Random planning = random.Fork(2);
        GeneratedLevel generated;
        generated.attempts = attempt + 1;
        generated.base = SceneComposer::Compose(recipe.theme, composing);
        const RgbaImage basePicture = generated.base.Render();
        generated.modified = generated.base;
        DifferencePlanner planner(generated.base, rules, planning);
        generated.differences = planner.Plan(count, generated.modified);
        if (static_cast<int>(generated.differences.size()) < count) {
            continue;
        }
        const RgbaImage modifiedPicture = generated.modified.Render();
        if (!Proven(basePicture, modifiedPicture, generated.differences, rules.floor)) {
            continue;
        }
        // Patches go in reading order, so difference numbers run across the picture the
        // way an author would list them.
        std::sort(generated.differences.begin(), generated.differences.end(),
            [](const Difference& a, const Difference& b) {
                const int rowA = a.patch.y / 160, rowB = b.patch.y / 160;
                return rowA != rowB ? rowA < rowB : a.patch.x < b.patch.x;
            });
        generated.level.id = recipe.id;
        generated.level.base = basePicture;
        for (const Difference& difference : generated.differences) {
            generated.level.patches.push_back({ImageOps::Crop(modifiedPicture, difference.patch),
                difference.patch.x, difference.patch.y});
        }
        return generated;
    }
    return Error{"level " + recipe.id + ": no scene of theme " + Themes::Name(recipe.theme)
        + " held " + std::to_string(count) + " differences in " + std::to_string(MaxAttempts)
        + " tries"};
}

} // namespace vistrel::levelgen
