/*
 * Relays the platform's pause and quit notifications from construction on. Creation and
 * first-frame events wait for Activate, which leaves time to subscribe in between.
 */
#include "framework/variables/LifecycleEvents.h"

namespace vistrel {

LifecycleEvents::LifecycleEvents(AppLifecycle& lifecycle, Scheduler& scheduler)
    : _scheduler(scheduler)
    , _pauseChanged(lifecycle.PauseChanged().Subscribe([this](bool paused) {
        onPause.Invoke(paused);
        if (paused)
            onPauseOnly.Invoke();
    }))
    , _quit(lifecycle.Quit().Subscribe([this] { onQuit.Invoke(); }))
{
}

void LifecycleEvents::Activate()
{
    if (_activated)
        return;
    _activated = true;
    onCreated.Invoke();
    // EveryFrame repeats, so the callback cancels its own handle to raise the event once.
    _firstFrame = _scheduler.EveryFrame([this] {
        _firstFrame.Cancel();
        onFirstFrame.Invoke();
    });
}

} // namespace vistrel
