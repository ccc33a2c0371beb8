#include "framework/ads/QM_Ad.h"

#include "framework/ads/AdsAnalytics.h"
#include "framework/ads/AdsSystem.h"

namespace vistrel {

QM_Ad::QM_Ad(AdsSystem& system, AdUnit unit, AdFormat format)
    : adUnit(std::move(unit))
    , loadTimer(system.GetScheduler())
    , _system(system)
    , _format(format)
{
}

bool QM_Ad::loaded() const
{
    return _system.Network().IsReady(adUnit.id);
}

void QM_Ad::StartLoading()
{
    LoadTick();
}

// The first request goes out at once and the wait only spaces the later ones. The routine keeps
// running while an ad is in; RequestLoad then does nothing.
void QM_Ad::LoadTick()
{
    RequestLoad();
    double wait = adUnit.is_high_cpm
        ? _system.RandomBetween(ShortestHighCpmLoadWait, LongestHighCpmLoadWait)
        : _system.RandomBetween(ShortestLoadWait, LongestLoadWait);
    _loadRoutine = _system.GetScheduler().After(
        wait, [this] { LoadTick(); }, TimeKind::Real);
}

void QM_Ad::RequestLoad()
{
    if (loaded())
        return;
    if (loading && loadTimer.TimePassed() < LoadRetryAfter)
        return;
    // A failure while offline would only fail again.
    if (loadFailed && !_system.HasInternet())
        return;
    guid = _system.NewGuid();
    loadTimer.Start();
    // Set, like the time-out below, before Load: if a network failed the request inside that call,
    // OnLoadFailed would otherwise ignore it.
    loading = true;
    AdsAnalytics::RequestStart(*this);
    // A network that never answers must not leave the unit "loading" for good.
    if (double timeout = _system.Settings().load_timeout; timeout > 0)
        _loadTimeout = _system.GetScheduler().After(
            timeout,
            [this] {
                if (loading)
                    OnLoadFailed("timeout");
            },
            TimeKind::Real);
    _system.Network().Load(adUnit.id, _format);
}

// The loading flag is not checked, so an ad that arrives after the time-out is still accepted and
// clears the failure.
void QM_Ad::OnLoaded(const AdLoadInfo& info)
{
    _loadTimeout.Cancel();
    loading = false;
    loadFailed = false;
    loadAttempts = 0;
    lastLoadInfo = info;
    SetLoaded(true);
    AdsAnalytics::Loaded(*this, loadTimer.TimePassed());
}

void QM_Ad::OnLoadFailed(const std::string& reason)
{
    // A failure for a request already given up on was counted then. A banner that holds
    // an ad is the exception: the network refreshes a shown banner by itself, and a
    // refresh that fails leaves it nothing to show.
    bool refreshFailed = _format == AdFormat::Banner && loaded();
    if (!loading && !refreshFailed)
        return;
    _loadTimeout.Cancel();
    loading = false;
    loadFailed = true;
    ++loadAttempts;
    ++totalLoadFails;
    SetLoaded(false);
    AdsAnalytics::LoadFailed(*this, reason, loadTimer.TimePassed());
}

void QM_Ad::ReloadSoon()
{
    _reload = _system.GetScheduler().After(
        ReloadAfterClose, [this] { RequestLoad(); }, TimeKind::Real);
}

void QM_Ad::CommonClose()
{
    if (closed)
        closed();
    ReloadSoon();
    if (adUnit.is_high_cpm)
        AdsAnalytics::HighCpmShown(*this);
}

} // namespace vistrel
