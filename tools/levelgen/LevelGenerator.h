#pragma once
// Makes one level from a recipe: composes a scene for the theme, renders the base
// picture, plans the differences, renders the modified picture and cuts each patch
// from it. Then it proves the result: outside the patches the two pictures are equal to
// the last pixel, and every patch still stands out. A scene that fails is composed
// again from the next seed in its sequence, so a recipe always gives the same level.

#include "engine/core/Result.h"
#include "tools/levelcontent/LevelFolder.h"
#include "tools/levelgen/DifferencePlanner.h"
#include "tools/levelgen/Scene.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vistrel::levelgen {

struct LevelRecipe {
    std::string id;
    Theme theme = Theme::Park;
    uint64_t seed = 1;
    int differences = 7;
    // The first level a player sees: fewer, bigger and plainer differences (something
    // missing, added or recoloured).
    bool tutorial = false;
    // Place in the player's journey (shipped levels first, then the store's): later
    // levels are harder within the fairness rule (see Difficulty).
    int level = 1;
};

struct GeneratedLevel {
    content::Level level;
    Scene base;
    Scene modified;
    std::vector<Difference> differences;
    // Scenes composed before one passed (1 when the first did).
    int attempts = 0;
};

class LevelGenerator {
public:
    static Result<GeneratedLevel> Generate(const LevelRecipe& recipe);
    static PlannerRules RulesFor(const LevelRecipe& recipe);
    // How hard the level at `level` is, from 0 (the first levels: bold changes) rising
    // smoothly towards 1: 1 - exp(-(level - 2) / 25), and 0 up to level 2.
    static double Difficulty(int level);
    // Differences of a level whose recipe gives none: 5 + round(4.4 x Difficulty), so
    // 5 ... 9.
    static int DifferencesFor(int level);
};

} // namespace vistrel::levelgen
