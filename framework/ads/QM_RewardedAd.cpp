/*
 * Runs a rewarded show from request to answer. Show stores the caller's actions, arms an optional
 * timeout and hands the unit to the network, whose callbacks then drive the rest. OnHidden and
 * OnDisplayFailed compete to end the show, and _pending lets only the first through.
 */
#include "framework/ads/QM_RewardedAd.h"

#include "framework/ads/AdsAnalytics.h"
#include "framework/ads/AdsSystem.h"

namespace vistrel {

QM_RewardedAd::QM_RewardedAd(AdsSystem& system, AdUnit unit)
    : QM_Ad(system, std::move(unit), AdFormat::Rewarded)
{
}

void QM_RewardedAd::Show(const std::string& placement, Action rewardAction,
    Action notRewardedAction, Action failedAction)
{
    source = placement;
    if (!loaded())
        return;
    _rewardAction = std::move(rewardAction);
    _noRewardAction = std::move(notRewardedAction);
    _failedAction = std::move(failedAction);
    _rewardEarned = false;
    _pending = true;
    showing = true;
    // A show_timeout of 0 or less arms no timer, so only the network's callbacks can end the show.
    if (double timeout = System().Settings().show_timeout; timeout > 0)
        _showTimeout = System().GetScheduler().After(
            timeout, [this] { OnDisplayFailed("timeout"); }, TimeKind::Real);
    System().Network().Show(adUnit.id, AdFormat::Rewarded);
}

void QM_RewardedAd::OnDisplayed()
{
    // On screen: the player takes as long as the ad lasts.
    if (_pending)
        _showTimeout.Cancel();
}

void QM_RewardedAd::OnRewardEarned()
{
    // Only noted here; OnHidden picks the action from it.
    if (_pending)
        _rewardEarned = true;
}

void QM_RewardedAd::OnHidden()
{
    if (!_pending)
        return;
    _pending = false;
    showing = false;
    _showTimeout.Cancel();
    Action chosen = _rewardEarned ? std::move(_rewardAction) : std::move(_noRewardAction);
    _rewardAction = _noRewardAction = _failedAction = {};
    _rewardEarned = false;
    if (chosen)
        chosen();
    CommonClose();
}

void QM_RewardedAd::OnDisplayFailed(const std::string& reason)
{
    if (!_pending)
        return;
    _pending = false;
    showing = false;
    _showTimeout.Cancel();
    // Moved to a local and run last, so a callback that calls Show again doesn't get its new
    // actions wiped.
    Action failed = std::move(_failedAction);
    _rewardAction = _noRewardAction = _failedAction = {};
    _rewardEarned = false;
    AdsAnalytics::ShowFailed(*this, reason);
    ReloadSoon();
    if (failed)
        failed();
}

} // namespace vistrel
