#include "game/economy/rewards/Reward.h"

#include <fmt/format.h>

#include <limits>

namespace vistrel {

int32_t Reward::MaxAmount(RewardType type)
{
    // A week of minutes is the longest stretch the lives and the hints keep.
    constexpr int32_t WeekOfMinutes = 7 * 24 * 60;
    switch (type) {
    case RewardType::Lives:
        return 100;
    case RewardType::InfiniteLives:
        return WeekOfMinutes;
    case RewardType::Hints:
        return 1000;
    case RewardType::FreeHint:
        return WeekOfMinutes;
    }
    return std::numeric_limits<int32_t>::max();
}

std::string Reward::JsonProblem() const
{
    const int32_t most = MaxAmount(rewardType);
    if (amount >= 1 && amount <= most)
        return {};
    return fmt::format(
        "amount {} of {} is outside 1..{}", amount, RewardTypeName(rewardType), most);
}

std::string Reward::FormattedString() const
{
    // {} writes a float as the shortest text that reads back the same: 1.5, 2, 0.1.
    return fmt::format(
        "Name: {}\nAmount: {}\nWeight: {}", RewardTypeName(rewardType), amount, weight);
}

} // namespace vistrel
