/*
 * Draws several rewards of different kinds by repeating a weighted pick on a shrinking copy of the
 * table.
 */
#include "game/economy/rewards/ListExtensions.h"

#include "framework/logging/ChannelLogger.h"

#include <algorithm>
#include <fmt/format.h>

namespace vistrel::ListExtensions {

namespace {

// Tells, once per draw, which entries of the table are refused for their weight.
void ReportRefusedWeights(
    const std::vector<Reward>& list, const std::function<float(const Reward&)>& weightOf)
{
    // Weight 0 passes without a report, as a valid way to keep an entry out of the draw.
    for (size_t index = 0; index < list.size(); ++index) {
        const float weight = weightOf(list[index]);
        if (std::isfinite(weight) && weight >= 0)
            continue;
        VistrelLogger::Error(
            fmt::format("reward table entry {} ({} {}) has weight {}: it is left out of the draw",
                index, RewardTypeName(list[index].rewardType), list[index].amount, weight));
    }
}

} // namespace

std::vector<Reward> GetRewards(const std::vector<Reward>& list,
    const std::function<float(const Reward&)>& weightOf, int count, RandomSource& random)
{
    ReportRefusedWeights(list, weightOf);
    std::vector<Reward> candidates = list;
    std::vector<Reward> drawn;
    for (int draw = 0; draw < count; ++draw) {
        std::optional<size_t> chosen = GetRandomElementByWeight(candidates, weightOf, random);
        // No candidate with a usable weight is left. With two Lives entries and one Hints entry,
        // all of positive weight, a count of 3 ends here after two rewards.
        if (!chosen)
            break;
        // Has to be a copy: erase_if moves elements within candidates while its predicate still
        // reads this reward's kind.
        Reward reward = candidates[*chosen];
        drawn.push_back(reward);
        std::erase_if(candidates,
            [&](const Reward& candidate) { return candidate.rewardType == reward.rewardType; });
    }
    return drawn;
}

} // namespace vistrel::ListExtensions
