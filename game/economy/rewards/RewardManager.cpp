/*
 * Hands each reward to the manager that owns its stock, chosen by kind.
 */
#include "game/economy/rewards/RewardManager.h"

#include "game/economy/hints/HintManager.h"
#include "game/economy/lives/LifeManager.h"

namespace vistrel {

RewardManager::RewardManager(LifeManager& lifeManager, HintManager& hintManager)
    : lifeManager(lifeManager)
    , hintManager(hintManager)
{
}

void RewardManager::GrantRewards(const std::vector<Reward>& rewards)
{
    for (const Reward& reward : rewards) {
        switch (reward.rewardType) {
        case RewardType::Lives:
            // False keeps a reward from being logged as a refill. AddLives stops at capacity: 3
            // lives on a stock of 4 with room for 5 leave 5.
            lifeManager.AddLives(reward.amount, false);
            break;
        case RewardType::InfiniteLives:
            // The amount is minutes here, as it is for free hints below.
            lifeManager.GrantInfiniteLives(static_cast<float>(reward.amount));
            break;
        case RewardType::Hints:
            hintManager.AddHints(reward.amount);
            break;
        case RewardType::FreeHint:
            hintManager.GrantFreeHints(static_cast<float>(reward.amount));
            break;
        }
    }
}

} // namespace vistrel
