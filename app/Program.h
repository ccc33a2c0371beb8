#pragma once
// The running program: builds the engine's objects from the launch options, opens the
// window (or the headless stand-in) and runs one frame per call to Frame(). A phone or
// browser host calls Frame() from its own loop; the desktop calls Run().

#include "app/CommandLine.h"
#include "engine/core/Clock.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/InputSystem.h"
#include "engine/scene/Scene.h"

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

    Scene& GetScene() { return _scene; }
    InputSystem& Input() { return _input; }
    AppLifecycle& Lifecycle() { return _lifecycle; }

private:
    void Draw();
    // Reads the window's size in points and the renderer's in pixels again.
    void UpdateWindowMetrics();

    LaunchOptions _options;
    SystemClock _clock;
    Scheduler _scheduler;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    Scene _scene;
    InputSystem _input;
    AppLifecycle _lifecycle;
    Subscription _quitSubscription;
    bool _quit = false;
};

} // namespace vistrel
