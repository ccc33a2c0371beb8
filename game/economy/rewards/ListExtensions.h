#pragma once
// Weighted random draws from a list, with every random number taken from the game's one
// RandomSource, so a seeded run draws the same rewards. A weight counts only when it is
// a positive, finite number: an entry of weight 0 is never drawn, and negative or
// non-numeric weights (bad remote input) never shift the other entries' chances.
//
//     std::vector<Reward> won = ListExtensions::GetRewards(
//         chest.rewards, [](const Reward& r) { return r.weight; }, chest.rewardCount, random);

#include "engine/core/RandomSource.h"
#include "game/economy/rewards/Reward.h"

#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace vistrel::ListExtensions {

// The weight an entry is drawn with: `weight` when positive and finite, else 0.
inline double DrawnWeight(float weight)
{
    return std::isfinite(weight) && weight > 0 ? double{weight} : 0.0;
}

// The index of one element, each chosen with the chance of its weight among the total;
// none when no element has a weight that counts. Sums are kept in double, so neither
// rounding nor a sum of huge weights can leave the target out of reach.
template <typename T, typename WeightOf>
std::optional<size_t> GetRandomElementByWeight(
    const std::vector<T>& list, WeightOf weightOf, RandomSource& random)
{
    double total = 0;
    for (const T& element : list)
        total += DrawnWeight(weightOf(element));
    if (!(total > 0))
        return std::nullopt;
    const double target = total * double{random.Fraction()};
    double sum = 0;
    std::optional<size_t> last;
    for (size_t index = 0; index < list.size(); ++index) {
        const double weight = DrawnWeight(weightOf(list[index]));
        if (weight <= 0)
            continue;
        sum += weight;
        last = index;
        if (sum > target)
            return index;
    }
    // Only rounding gets here: the last element that can be drawn.
    return last;
}

// Draws up to `count` rewards without replacement and at most one of each kind: once a
// kind is drawn, its other entries leave the pool. The table is not changed. A draw asked
// for more kinds than the table can give stops early, so the result may be shorter than
// `count`. Entries whose weight is negative or not a number are refused with an error
// line and never drawn.
std::vector<Reward> GetRewards(const std::vector<Reward>& list,
    const std::function<float(const Reward&)>& weightOf, int count, RandomSource& random);

} // namespace vistrel::ListExtensions
