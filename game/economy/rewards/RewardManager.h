#pragma once
// Applies drawn rewards to the player's stocks: lives and infinite lives through the
// lives, hints and free-hint minutes through the hints. It neither draws, reports nor
// shows anything; each feature that pays out does that itself.
//
//     rewards.GrantRewards(ListExtensions::GetRewards(table, weightOf, 3, random));

#include "game/economy/rewards/Reward.h"

#include <vector>

namespace vistrel {

class HintManager;
class LifeManager;

class RewardManager {
public:
    RewardManager(LifeManager& lifeManager, HintManager& hintManager);
    RewardManager(const RewardManager&) = delete;
    RewardManager& operator=(const RewardManager&) = delete;

    LifeManager& lifeManager;
    HintManager& hintManager;

    // In list order; a kind this build does not know, or an amount out of its kind's
    // sense (Reward::JsonProblem), is skipped.
    void GrantRewards(const std::vector<Reward>& rewards);
};

} // namespace vistrel
