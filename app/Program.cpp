#include "app/Program.h"

#include <SDL2/SDL.h>

#include <cstdio>

namespace vistrel {

namespace {

constexpr int WindowWidth = 540;
constexpr int WindowHeight = 960;

} // namespace

Program::Program(LaunchOptions options)
    : _options(std::move(options))
    , _scheduler(_clock)
    , _scene(_scheduler)
    , _input(_scene.Events())
{
    _quitSubscription = _lifecycle.Quit().Subscribe([this] { _quit = true; });
}

Program::~Program()
{
    if (_renderer)
        SDL_DestroyRenderer(_renderer);
    if (_window)
        SDL_DestroyWindow(_window);
    SDL_Quit();
}

Result<void> Program::Start()
{
    if (_options.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return Error{std::string("cannot start the video system: ") + SDL_GetError()};
    _window = SDL_CreateWindow("Vistrel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        WindowWidth, WindowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window)
        return Error{std::string("cannot open the window: ") + SDL_GetError()};
    Uint32 flags = _options.headless ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_PRESENTVSYNC;
    _renderer = SDL_CreateRenderer(_window, -1, flags);
    if (!_renderer)
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_renderer)
        return Error{std::string("cannot create a renderer: ") + SDL_GetError()};
    UpdateWindowMetrics();
    return {};
}

void Program::UpdateWindowMetrics()
{
    int pointsWide = 0, pointsHigh = 0, pixelsWide = 0, pixelsHigh = 0;
    SDL_GetWindowSize(_window, &pointsWide, &pointsHigh);
    if (SDL_GetRendererOutputSize(_renderer, &pixelsWide, &pixelsHigh) != 0) {
        pixelsWide = pointsWide;
        pixelsHigh = pointsHigh;
    }
    // A minimised window may measure nothing; keep the last good size then.
    if (pointsWide <= 0 || pointsHigh <= 0 || pixelsWide <= 0 || pixelsHigh <= 0)
        return;
    Vector2 pixels{float(pixelsWide), float(pixelsHigh)};
    _input.SetWindowMetrics(WindowMetrics({float(pointsWide), float(pointsHigh)}, pixels));
    _scene.SetScreenSize(pixels);
}

bool Program::Frame()
{
    _clock.BeginFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            UpdateWindowMetrics();
        _lifecycle.Handle(event);
        _input.Handle(event);
    }
    _input.Update(_clock.RealFrameDelta());
    _scheduler.Update();
    _scene.Update();
    _scheduler.EndOfFrame();
    _scene.EndOfFrame();
    Draw();
    if (_options.frames && _clock.FrameNumber() >= *_options.frames)
        _quit = true;
    return !_quit;
}

void Program::Draw()
{
    SDL_SetRenderDrawColor(_renderer, 0xF4, 0xEF, 0xE6, 0xFF);
    SDL_RenderClear(_renderer);
    SDL_RenderPresent(_renderer);
}

int Program::Run()
{
    if (auto started = Start(); !started) {
        std::fprintf(stderr, "vistrel: %s\n", started.ErrorMessage().c_str());
        return 1;
    }
    while (Frame()) { }
    return 0;
}

} // namespace vistrel
