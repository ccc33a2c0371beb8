#pragma once
// One ad unit as the ads system keeps it: its load cycle (a request now and then until
// an ad is in, each with a fresh id and a time-out), what the network said about the
// last ad it loaded, and the flags the handlers read. Showing belongs to the format's
// subclass; this class only hears the network's answers for its unit.

#include "engine/core/Scheduler.h"
#include "framework/ads/AdNetwork.h"
#include "framework/ads/AdUnit.h"
#include "framework/time/QM_Timer.h"

#include <functional>
#include <optional>
#include <string>

namespace vistrel {

class AdsSystem;

class QM_Ad {
public:
    QM_Ad(AdsSystem& system, AdUnit unit, AdFormat format);
    virtual ~QM_Ad() = default;
    QM_Ad(const QM_Ad&) = delete;
    QM_Ad& operator=(const QM_Ad&) = delete;

    // Seconds between load requests, drawn anew each time.
    static constexpr double ShortestLoadWait = 15, LongestLoadWait = 30;
    static constexpr double ShortestHighCpmLoadWait = 120, LongestHighCpmLoadWait = 180;
    // A load under way this long may be asked for again.
    static constexpr double LoadRetryAfter = 90;
    // After a close, the unit loads again this much later.
    static constexpr double ReloadAfterClose = 1.0;

    AdFormat Format() const { return _format; }
    // The network holds an ad for this unit that can be shown now.
    virtual bool loaded() const;
    // What the last load reported it would earn; 0 before any.
    double Revenue() const { return lastLoadInfo ? lastLoadInfo->revenue : 0; }

    // Starts the repeating load routine.
    void StartLoading();
    // One load request, unless one is not needed or cannot succeed now.
    void RequestLoad();

    // The network's answers for this unit, on the main thread.
    void OnLoaded(const AdLoadInfo& info);
    void OnLoadFailed(const std::string& reason);
    virtual void OnDisplayed() { }
    virtual void OnDisplayFailed(const std::string& reason) { (void)reason; }
    virtual void OnHidden() { }
    virtual void OnRewardEarned() { }

    AdUnit adUnit;
    QM_Timer loadTimer;
    std::string guid;
    int loadAttempts = 0;
    int totalLoadFails = 0;
    std::optional<AdLoadInfo> lastLoadInfo;
    std::string source;
    bool showing = false;
    bool loadFailed = false;
    bool loading = false;
    // Told when the unit's ad has closed.
    std::function<void()> closed;

protected:
    // What every format does when its ad has closed: tell `closed`, load again soon,
    // and report a high-CPM impression.
    void CommonClose();
    void ReloadSoon();
    AdsSystem& System() { return _system; }

private:
    void LoadTick();
    virtual void SetLoaded(bool) { }

    AdsSystem& _system;
    AdFormat _format;
    ScheduleHandle _loadRoutine;
    ScheduleHandle _loadTimeout;
    ScheduleHandle _reload;
};

} // namespace vistrel
