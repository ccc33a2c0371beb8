#pragma once
// Turns SDL's window and application events into the app's pause, resume and quit
// notifications, each raised once per change. It only reports; saving, timers and the
// framework's lifecycle events subscribe to it, and the program decides to stop.
//
// Paused: the window was minimised or hidden, or the phone sent the app to the
// background. Resumed: the window was restored, shown or maximised, or the app came
// back to the foreground. Losing the keyboard focus alone is not a pause: on a desktop
// the game stays visible (and playable with the mouse) behind another window. Once
// quitting, nothing more is raised (closing a window also hides it).
//
//     AppLifecycle lifecycle;
//     Subscription s = lifecycle.PauseChanged().Subscribe([](bool paused) { ... });
//     while (SDL_PollEvent(&event)) lifecycle.Handle(event);

#include "engine/core/CallbackList.h"

union SDL_Event;

namespace vistrel {

class AppLifecycle {
public:
    AppLifecycle() = default;
    AppLifecycle(const AppLifecycle&) = delete;
    AppLifecycle& operator=(const AppLifecycle&) = delete;

    void Handle(const SDL_Event& event);

    bool Paused() const { return _paused; }
    bool QuitRequested() const { return _quit; }

    // Raised with true when the app pauses and false when it resumes.
    CallbackList<bool>& PauseChanged() { return _pauseChanged; }
    // Raised once, when the window is closed or the system ends the app.
    CallbackList<>& Quit() { return _quitList; }

    // What the SDL events mean; the program may also call these itself.
    void SetPaused(bool paused);
    void RequestQuit();

private:
    bool _paused = false;
    bool _quit = false;
    CallbackList<bool> _pauseChanged;
    CallbackList<> _quitList;
};

} // namespace vistrel
