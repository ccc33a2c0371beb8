/*
 * Runs the start-up sequence as a coroutine polling one flag, which is set either by the
 * framework's event or by the check made at construction. The constructor starts the clock and the
 * bar, Start launches the wait, and the destructor reports the elapsed time once the hand-over has
 * been reached.
 */
#include "game/flow/LoadingManager.h"

#include "engine/core/Clock.h"
#include "engine/tween/TweenEngine.h"
#include "framework/analytics/CustomAnalyticsShortcuts.h"
#include "framework/events/SimpleEvent.h"
#include "framework/variables/DateTimeVariable.h"
#include "framework/variables/IntVariable.h"

#include <cmath>
#include <fmt/format.h>

namespace vistrel {

LoadingManager::LoadingManager(LoadingManagerLinks links)
    : _links(std::move(links))
{
    _initialized = _links._onMainInitialized.Subscribe([this] { HandleOnInitializeCompleted(); });
    // An event raised before the subscription above would never arrive, and LoadScene would wait
    // forever.
    if (_links.alreadyInitialized && _links.alreadyInitialized())
        _initializersFired = true;
    if (_links.setTargetFrameRate)
        _links.setTargetFrameRate(TargetFrameRate);
    startTime = _links.clock.UtcNow();
    SetProgress(0);
    _links.tweens.Value(0, 0.5f, HalfwaySeconds, [this](float value) { SetProgress(value); })
        .SetOwner(this);
}

LoadingManager::~LoadingManager()
{
    _initialized.Unsubscribe();
    _links.tweens.KillOwnedBy(this);
    // Only a scene that handed over measured a start; one closed with the program did not.
    if (!_finished)
        return;
    // The whole time, minutes included: a slow start is exactly what this is for.
    double elapsed = (_links.clock.UtcNow() - startTime).TotalSeconds();
    // Whole seconds, rounded down: 7.9 is reported as 7. A clock set back during start-up gives 0
    // rather than a negative time.
    CustomAnalyticsShortcuts::LogEvent(
        "startup_time", "seconds", static_cast<int>(std::floor(std::max(0.0, elapsed))));
}

void LoadingManager::Start()
{
    _routine = _links.scheduler.Start(LoadScene());
}

Task<void> LoadingManager::LoadScene()
{
    while (!_initializersFired)
        co_await _links.scheduler.NextFrame();
    CountActiveDay(_links._retentionTime, _links._retentionDays, _links.clock.UtcNow());
    // A start-up shorter than five seconds leaves the halfway tween running, and it would pull the
    // full bar back.
    _links.tweens.KillOwnedBy(this);
    SetProgress(1);
    co_await _links.scheduler.Delay(HoldSeconds);
    // Set before the hand-over, because the destructor that may run inside it reads this flag.
    _finished = true;
    // Last: the main scene's start may end this object.
    _links.activateMainScene();
}

void LoadingManager::SetProgress(float progress)
{
    _progress = progress;
    if (_links._progressBar)
        _links._progressBar(progress);
}

void LoadingManager::CountActiveDay(
    DateTimeVariable& retentionTime, IntVariable& retentionDays, DateTime utcNow)
{
    // Counts full 24-hour spans, not calendar dates: 23 hours gives 0 and 47 gives 1. A clock
    // behind the stored time gives a negative number and is ignored too.
    double days = std::floor((utcNow - retentionTime.Value()).TotalDays());
    if (days <= 0)
        return;
    retentionTime.SetValue(utcNow);
    // One visit adds one day however long the absence, so three days away still count as one.
    int count = retentionDays.Value() + 1;
    retentionDays.SetValue(count);
    if (count >= 1 && count <= ReportedActiveDays)
        CustomAnalyticsShortcuts::LogEvent(fmt::format("active_days_{0}", count));
}

} // namespace vistrel
