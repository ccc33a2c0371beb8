#pragma once
// The milestone service's command group: game code reports a named milestone (half the
// differences of a level found, a chest opened) and whichever milestone client is
// registered decides what it is worth. With no client registered nothing happens.
// Game code sends it with MilestoneShortcuts::FireMilestone.

#include "framework/analytics/Command.h"

#include <string>

namespace vistrel {

struct MilestoneCommands {
    static constexpr CommandGroup Group{"MilestoneCommands"};
    // Carries the milestone id as a std::string ("half_clues_found").
    static constexpr Command FireMilestone{Group, "FireMilestone"};

    using MilestoneId = std::string;
};

} // namespace vistrel
