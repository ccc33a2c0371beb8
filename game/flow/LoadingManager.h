#pragma once
// The start-up loading scene's controller: it fills the progress bar halfway over five
// seconds while the framework starts, then, once the systems are handled, counts the
// active day, fills the bar, and 0.35 s later lets the main scene take over. When it
// goes it reports the start-up time. It waits for the framework's event alone: the
// framework's own fail-safe raises it for a system that never reports ready.
//
//     LoadingManager loading(links);    // the scene wakes up: bar and clock start
//     loading.Start();                  // before its first frame

#include "engine/core/CallbackList.h"
#include "engine/core/DateTime.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"

#include <functional>

namespace vistrel {

class Clock;
class DateTimeVariable;
class IntVariable;
class SimpleEvent;
class TweenEngine;

struct LoadingManagerLinks {
    Scheduler& scheduler;
    TweenEngine& tweens;
    Clock& clock;
    // UTC moment of the last counted active day, and the days counted.
    DateTimeVariable& _retentionTime;
    IntVariable& _retentionDays;
    SimpleEvent& _onMainInitialized;
    // Sets the bar's fill amount, 0 to 1.
    std::function<void(float)> _progressBar;
    // The main scene replaces the loading scene (this object is destroyed after).
    std::function<void()> activateMainScene;
    // Already raised before this scene woke (a start that needed no waiting).
    std::function<bool()> alreadyInitialized = {};
    std::function<void(int framesPerSecond)> setTargetFrameRate = {};
};

class LoadingManager {
public:
    explicit LoadingManager(LoadingManagerLinks links);
    ~LoadingManager();
    LoadingManager(const LoadingManager&) = delete;
    LoadingManager& operator=(const LoadingManager&) = delete;

    static constexpr float HalfwaySeconds = 5;
    static constexpr double HoldSeconds = 0.35;
    static constexpr int TargetFrameRate = 60;
    // Active days reported one by one, up to this many.
    static constexpr int ReportedActiveDays = 10;

    void Start();
    void HandleOnInitializeCompleted() { _initializersFired = true; }
    float Progress() const { return _progress; }
    bool Finished() const { return _finished; }

    // Counts a day when a whole day has passed since the last counted one.
    static void CountActiveDay(
        DateTimeVariable& retentionTime, IntVariable& retentionDays, DateTime utcNow);

private:
    Task<void> LoadScene();
    void SetProgress(float progress);

    LoadingManagerLinks _links;
    DateTime startTime;
    float _progress = 0;
    bool _initializersFired = false;
    bool _finished = false;
    Subscription _initialized;
    ScheduleHandle _routine;
};

} // namespace vistrel
