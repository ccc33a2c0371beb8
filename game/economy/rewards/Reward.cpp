#include "game/economy/rewards/Reward.h"

#include <fmt/format.h>

namespace vistrel {

std::string Reward::FormattedString() const
{
    // {} writes a float as the shortest text that reads back the same: 1.5, 2, 0.1.
    return fmt::format(
        "Name: {}\nAmount: {}\nWeight: {}", RewardTypeName(rewardType), amount, weight);
}

} // namespace vistrel
