/*
 * Pays out a list by passing each reward that passes its check to the life or hint manager, chosen
 * by kind; both managers are held by reference and must outlive this object.
 */
#include "game/economy/rewards/RewardManager.h"

#include "game/economy/hints/HintManager.h"
#include "game/economy/lives/LifeManager.h"

#include "framework/logging/ChannelLogger.h"

namespace vistrel {

RewardManager::RewardManager(LifeManager& lifeManager, HintManager& hintManager)
    : lifeManager(lifeManager)
    , hintManager(hintManager)
{
}

void RewardManager::GrantRewards(const std::vector<Reward>& rewards)
{
    for (const Reward& reward : rewards) {
        // Tables are checked as they are read; a reward built another way is checked here.
        if (std::string problem = reward.JsonProblem(); !problem.empty()) {
            VistrelLogger::Warn("a reward is not granted: " + problem);
            // Drops this entry alone: with a bad second of three, the first stays granted and the
            // third still follows.
            continue;
        }
        // No default case: a kind added without its own case would grant nothing and log nothing
        // here.
        switch (reward.rewardType) {
        case RewardType::Lives:
            lifeManager.AddLives(reward.amount, false);
            break;
        case RewardType::InfiniteLives:
            // Here the amount is minutes, not a count: 30 means half an hour.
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
