/*
 * Maps each known reward kind to its name; any other value falls past the switch and comes back as
 * digits, so 7 gives "7".
 */
#include "game/economy/rewards/RewardType.h"

#include <string>

namespace vistrel {

std::string RewardTypeName(RewardType type)
{
    switch (type) {
    case RewardType::Lives:
        return "Lives";
    case RewardType::InfiniteLives:
        return "InfiniteLives";
    case RewardType::Hints:
        return "Hints";
    case RewardType::FreeHint:
        return "FreeHint";
    }
    return std::to_string(static_cast<int32_t>(type));
}

} // namespace vistrel
