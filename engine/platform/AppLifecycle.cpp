#include "engine/platform/AppLifecycle.h"

#include <SDL2/SDL.h>

namespace vistrel {

void AppLifecycle::Handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            SetPaused(true);
            break;
        // Some window managers bring a minimised, maximised window back with
        // "maximised" rather than "restored".
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            SetFocused(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetFocused(true);
            break;
        default:
            break;
        }
        break;
    // The earliest word that the app is leaving: a phone may end a backgrounded app
    // without another event, so saving must not wait for "did enter".
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        SetPaused(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        SetPaused(false);
        break;
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        RequestQuit();
        break;
    default:
        break;
    }
}

void AppLifecycle::SetPaused(bool paused)
{
    _away = paused;
    Update();
}

void AppLifecycle::SetFocused(bool focused)
{
    _unfocused = !focused;
    Update();
}

void AppLifecycle::Update()
{
    bool paused = _away || (_focusLossPauses && _unfocused);
    if (_paused == paused || _quit)
        return;
    _paused = paused;
    _pauseChanged.Invoke(paused);
}

void AppLifecycle::RequestQuit()
{
    if (_quit)
        return;
    _quit = true;
    _quitList.Invoke();
}

} // namespace vistrel
