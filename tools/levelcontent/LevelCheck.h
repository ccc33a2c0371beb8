#pragma once
// Validates a level folder before it ships or goes to the level store: files present,
// data file well formed, counts matching, positions inside the picture, patches decodable
// within the engine's PNG limits, lying inside the picture, not overlapping and not
// invisible, and nothing the game would refuse (game/levels/LevelChecks.h: canvas size,
// spacing, picture sizes, memory budget), and every difference fair to a player
// (FairnessRule). Reports every problem it finds rather than stopping at the first.

#include "engine/codec/Png.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vistrel::content {

struct CheckReport {
    // Problems that make the level unusable or unfair.
    std::vector<std::string> errors;
    // Differences the game plays but a player could not fairly find (FairnessRule).
    std::vector<std::string> unfair;
    // Things worth a look that the game copes with.
    std::vector<std::string> warnings;

    bool Passed() const { return errors.empty() && unfair.empty(); }
};

class LevelCheck {
public:
    static CheckReport Run(const std::filesystem::path& folder, const PngLimits& limits = {});
};

} // namespace vistrel::content
