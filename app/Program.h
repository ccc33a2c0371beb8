#pragma once
// The running program: builds the engine's objects from the launch options, opens the
// window (or the headless stand-in) and runs one frame per call to Frame(). A phone or
// browser host calls Frame() from its own loop; the desktop calls Run().

#include "app/CommandLine.h"
#include "engine/core/Clock.h"
#include "engine/core/Scheduler.h"

#include <memory>

struct SDL_Window;
struct SDL_Renderer;

namespace vistrel {

class Program {
public:
    explicit Program(LaunchOptions options);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Result<void> Start();
    // One frame: events, scheduled work, drawing. False once the program should end.
    bool Frame();
    int Run();

private:
    void Draw();

    LaunchOptions _options;
    SystemClock _clock;
    Scheduler _scheduler;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    bool _quit = false;
};

} // namespace vistrel
