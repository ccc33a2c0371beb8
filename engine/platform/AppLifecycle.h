#pragma once
// Turns SDL's window and application events into the app's pause, resume and quit
// notifications, each raised once per change. It only reports; saving, timers and the
// framework's lifecycle events subscribe to it, and the program decides to stop.
//
// Paused: the window was minimised or hidden, or the phone sent the app to the
// background, or (on a phone) the window lost its focus: a call, the notification shade or
// a system dialog is over the app. Resumed: the window was restored, shown or maximised,
// or the app came back to the foreground, and on a phone the window has its focus again.
// On a desktop losing the keyboard focus alone is not a pause: the game stays in sight
// and playable with the mouse beside the window the player turned to (a click on the
// game brings the focus back), and a paused game would stand there unchanged, its
// countdown stopped, while the player still looks at the pictures. Once quitting,
// nothing more is raised (closing a window also hides it).
//
//     AppLifecycle lifecycle(IsPhonePlatform(PlatformName()));
//     Subscription s = lifecycle.PauseChanged().Subscribe([](bool paused) { ... });
//     while (SDL_PollEvent(&event)) lifecycle.Handle(event);

#include "engine/core/CallbackList.h"

union SDL_Event;

namespace vistrel {

class AppLifecycle {
public:
    // With `focusLossPauses`, a window that loses its focus pauses the app until it has
    // the focus back (a phone's).
    explicit AppLifecycle(bool focusLossPauses = false)
        : _focusLossPauses(focusLossPauses)
    {
    }
    AppLifecycle(const AppLifecycle&) = delete;
    AppLifecycle& operator=(const AppLifecycle&) = delete;

    void Handle(const SDL_Event& event);

    bool Paused() const { return _paused; }
    bool QuitRequested() const { return _quit; }

    // Raised with true when the app pauses and false when it resumes.
    CallbackList<bool>& PauseChanged() { return _pauseChanged; }
    // Raised once, when the window is closed or the system ends the app.
    CallbackList<>& Quit() { return _quitList; }

    // What the SDL events mean; the program may also call these itself. SetPaused is the
    // app leaving and coming back; a phone's lost focus pauses it as well.
    void SetPaused(bool paused);
    void RequestQuit();

private:
    void SetFocused(bool focused);
    void Update();

    bool _focusLossPauses = false;
    bool _away = false;
    bool _unfocused = false;
    bool _paused = false;
    bool _quit = false;
    CallbackList<bool> _pauseChanged;
    CallbackList<> _quitList;
};

} // namespace vistrel
