#pragma once
// How game code fires a milestone: a broadcast that needs no receiver, fire-and-forget.
// A failing milestone client is logged, never passed back to the game.
//
//     MilestoneShortcuts::FireMilestone("half_clues_found");

#include <string>

namespace vistrel {

class MilestoneShortcuts {
public:
    static void FireMilestone(const std::string& milestoneId);
};

} // namespace vistrel
