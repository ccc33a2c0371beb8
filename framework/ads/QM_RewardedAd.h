#pragma once
// A rewarded unit's show: the player watches, may earn the reward, closes. Exactly one
// of the show's three actions runs, once: the reward or the no-reward action after the
// ad has closed (never while it is on screen), or the failed action when the ad did not
// appear in time. Whatever the network says about a show after that is ignored.

#include "framework/ads/QM_Ad.h"

#include <functional>

namespace vistrel {

class QM_RewardedAd final : public QM_Ad {
public:
    using Action = std::function<void()>;
    QM_RewardedAd(AdsSystem& system, AdUnit unit);

    // Nothing happens unless the unit is loaded.
    void Show(const std::string& placement, Action rewardAction, Action notRewardedAction,
        Action failedAction);
    // A show is under way: asked for and not yet answered.
    bool ShowPending() const { return _pending; }

    void OnDisplayed() override;
    void OnDisplayFailed(const std::string& reason) override;
    void OnHidden() override;
    void OnRewardEarned() override;

private:
    Action _rewardAction;
    Action _noRewardAction;
    Action _failedAction;
    bool _rewardEarned = false;
    bool _pending = false;
    ScheduleHandle _showTimeout;
};

} // namespace vistrel
