/*
 * Runs one interstitial show from request to close action. _pending is true from Show until
 * Finish, and each network answer or time-out that finds it false is dropped, so whichever ending
 * comes first wins.
 */
#include "framework/ads/QM_InterstitialAd.h"

#include "framework/ads/AdsAnalytics.h"
#include "framework/ads/AdsSystem.h"

namespace vistrel {

QM_InterstitialAd::QM_InterstitialAd(AdsSystem& system, AdUnit unit)
    : QM_Ad(system, std::move(unit), AdFormat::Interstitial)
{
}

void QM_InterstitialAd::Show(const std::string& placement, std::function<void()> onClose)
{
    if (!loaded())
        return;
    source = placement;
    _closeAction = std::move(onClose);
    // State and time-out are set before the network is called, because it may answer inside Show,
    // as the demo network does.
    _pending = true;
    showing = true;
    if (double timeout = System().Settings().show_timeout; timeout > 0)
        _showTimeout = System().GetScheduler().After(
            timeout, [this] { OnDisplayFailed("timeout"); }, TimeKind::Real);
    System().Network().Show(adUnit.id, AdFormat::Interstitial);
}

void QM_InterstitialAd::OnDisplayed()
{
    // Only the time-out ends here; _pending stays true so that OnHidden can still finish the show.
    if (_pending)
        _showTimeout.Cancel();
}

void QM_InterstitialAd::OnHidden()
{
    if (!_pending)
        return;
    showing = false;
    CommonClose();
    Finish();
}

void QM_InterstitialAd::OnDisplayFailed(const std::string& reason)
{
    if (!_pending)
        return;
    showing = false;
    AdsAnalytics::ShowFailed(*this, reason);
    ReloadSoon();
    Finish();
}

void QM_InterstitialAd::Finish()
{
    _pending = false;
    _showTimeout.Cancel();
    // The action is moved out before it runs, since it may show this unit again and store a new
    // action that must not be cleared.
    std::function<void()> close = std::move(_closeAction);
    _closeAction = {};
    if (close)
        close();
}

} // namespace vistrel
