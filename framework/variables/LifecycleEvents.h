#pragma once
// The app's life as plain events that data buckets (and anything else) can list: its
// creation, its first frame, pause and resume, pause alone, and quit. It turns the
// platform's lifecycle notifications into these; it decides nothing itself.
//
//     LifecycleEvents lifecycle(appLifecycle, scheduler);
//     game.saveEvents = {lifecycle.onPauseOnly, lifecycle.onQuit};
//     lifecycle.Activate();

#include "engine/core/CallbackList.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/AppLifecycle.h"

namespace vistrel {

class LifecycleEvents {
public:
    LifecycleEvents(AppLifecycle& lifecycle, Scheduler& scheduler);
    LifecycleEvents(const LifecycleEvents&) = delete;
    LifecycleEvents& operator=(const LifecycleEvents&) = delete;

    // Raises onCreated now and onFirstFrame at the start of the next frame. Once.
    void Activate();

    CallbackList<> onCreated;
    CallbackList<> onFirstFrame;
    // With true when the app pauses, false when it resumes.
    CallbackList<bool> onPause;
    CallbackList<> onPauseOnly;
    CallbackList<> onQuit;

private:
    Scheduler& _scheduler;
    bool _activated = false;
    ScheduleHandle _firstFrame;
    Subscription _pauseChanged;
    Subscription _quit;
};

} // namespace vistrel
