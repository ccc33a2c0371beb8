/*
 * Compares groups by address, so two groups with equal names stay distinct.
 */
#include "framework/analytics/Subsystem.h"

#include <algorithm>

namespace vistrel {

bool Subsystem::Supports(const CommandGroup& group) const
{
    return std::ranges::find(Commands, &group) != Commands.end();
}

} // namespace vistrel
