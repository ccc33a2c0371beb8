#pragma once
// An ad manager whose rewarded ads answer as the test says: watched, closed early or
// not available. It remembers every placement asked for.

#include "game/ads/AdManager.h"

#include <string>
#include <vector>

namespace vistrel::testing {

class RewardedAdDouble final : public AdManager {
public:
    enum class Answer { Rewarded, ClosedEarly, NotLoaded };
    Answer answer = Answer::Rewarded;
    std::vector<std::string> placements;
    int noAdScreens = 0;

    void ShowRewardAd(const std::string& placement, Action rewardAction, Action notRewardedAction,
        Action notLoadedAction) override
    {
        placements.push_back(placement);
        Action& chosen = answer == Answer::Rewarded ? rewardAction
            : answer == Answer::ClosedEarly         ? notRewardedAction
                                                    : notLoadedAction;
        if (chosen)
            chosen();
    }
};

} // namespace vistrel::testing
