#include "app/Program.h"

#include "app/AssetFolder.h"
#include "app/Autoplay.h"
#include "app/DemoScene.h"
#include "app/InputScript.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/io/RegularFile.h"
#include "engine/platform/PlatformName.h"
#include "engine/render/Theme.h"
#include "game/gameplay/GameScreen.h"
#include "game/gameplay/ImageGestureDisplay.h"
#include "game/presentation/GameSounds.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

namespace vistrel {

namespace {

constexpr int WindowWidth = 540;
constexpr int WindowHeight = 960;
constexpr double DefaultFrameRate = 60;
constexpr Vector2 ReferenceCanvas{1080, 1920};

// The texts of the game name their fonts by the family they were written for; the
// Noto faces stand in for it.
void AddFontAliases(FontLibrary& fonts)
{
    fonts.AddAlias("Jost", "NotoSans");
    fonts.AddAlias("Jost/Jost Regular", "NotoSans");
    fonts.AddAlias("Jost/Jost Bold", "NotoSans-Bold");
}

float CanvasScale(Vector2 screen)
{
    return std::min(screen.x / ReferenceCanvas.x, screen.y / ReferenceCanvas.y);
}

} // namespace

Program::Program(LaunchOptions options)
    : _options(std::move(options))
    , _clock(_options.headless ? static_cast<const Clock&>(_steppedClock) : _systemClock,
          _options.clockOffset)
    , _scheduler(_clock)
    , _scene(_scheduler)
    , _input(_scene.Events())
    , _lifecycle(IsPhonePlatform(PlatformName()))
    , _urls(_options.headless)
    , _pacer(DefaultFrameRate,
          _options.headless ? FramePacer::Mode::FixedStep : FramePacer::Mode::Paced)
{
    // The stepped clock keeps the machine's date and time zone; only its pace is fixed.
    // The network keeps the machine's pace, so its time-outs do too.
    _steppedClock.SetLocalNow(_systemClock.LocalNow());
    _steppedClock.SetUtcOffset(_systemClock.LocalNow() - _systemClock.UtcNow());
    _steppedClock.FollowMachine(&_systemClock);
    _quitSubscription = _lifecycle.Quit().Subscribe([this] { _quit = true; });
}

Program::~Program()
{
    // The game's objects first: their screens hold nodes, textures and sounds.
    _autoplay.reset();
    _script.reset();
    _project.reset();
    // Everything holding SDL textures, fonts or the mixer goes before SDL does.
    _scene.SetTextServices(nullptr);
    _sounds.reset();
    _audio.reset();
    _shapes.reset();
    _textServices.reset();
    _textures.reset();
    _presenter.reset();
    _renderer.reset(); // textures still held by the scene lose their handles here
    _fonts.reset();
    if (_nativeRenderer)
        SDL_DestroyRenderer(_nativeRenderer);
    if (_window)
        SDL_DestroyWindow(_window);
    // A program turned away before it started SDL leaves it to the one that did.
    if (_sdlStarted)
        SDL_Quit();
}

Result<void> Program::Start()
{
    // Opening a FIFO to write waits until something reads it: output given one that
    // nothing reads would hold the program before its first frame or after its last.
    const std::pair<const char*, const std::string&> outputs[]
        = {{"--frame-log", _options.frameLog}, {"--screenshot", _options.screenshot},
            {"--analytics-log", _options.analyticsLog}};
    for (const auto& [option, path] : outputs) {
        if (path.empty())
            continue;
        if (Result<void> usable = RegularFile::CheckWritable(path); !usable)
            return Error{std::string(option) + ": " + usable.ErrorMessage()};
    }
    // A second copy of the game on the same saved game would overwrite the first one's
    // progress with its own older state; it is turned away before it opens a window.
    // A lock that cannot be taken at all says nothing about other copies: this one then
    // plays without writing the saved game, which another copy may be writing.
    if (!_options.demoScene) {
        _dataLock = FolderLock::Take(DataFolder());
        if (_dataLock.GetState() == FolderLock::State::HeldElsewhere)
            return Error{"another copy of the game is running on the same data folder ("
                + _dataLock.Problem()
                + "); close it first, or start this one with another --data-dir"};
        if (_dataLock.GetState() == FolderLock::State::Failed)
            std::fprintf(
                stderr, "vistrel: %s; playing without saving\n", _dataLock.Problem().c_str());
    }
    if (!_options.frameLog.empty()) {
        auto log = FrameLog::Open(_options.frameLog);
        if (!log)
            return Error{log.ErrorMessage()};
        _frameLog = std::move(*log);
    }
    if (_options.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return Error{std::string("cannot start the video system: ") + SDL_GetError()};
    _sdlStarted = true;
    WindowSize size = _options.window.value_or(WindowSize{WindowWidth, WindowHeight});
    _window = SDL_CreateWindow("Vistrel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        size.width, size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window)
        return Error{std::string("cannot open the window: ") + SDL_GetError()};
    Uint32 flags = _options.headless ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_PRESENTVSYNC;
    _nativeRenderer = SDL_CreateRenderer(_window, -1, flags);
    if (!_nativeRenderer)
        _nativeRenderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_nativeRenderer)
        return Error{std::string("cannot create a renderer: ") + SDL_GetError()};
    SDL_RendererInfo info{};
    // SDL's software renderer reports vsync when asked for it, but its present only
    // copies the picture into the window and waits for nothing: trusted, the loop would
    // run as fast as the machine allows.
    if (!_options.headless && SDL_GetRendererInfo(_nativeRenderer, &info) == 0
        && (info.flags & SDL_RENDERER_PRESENTVSYNC) && !(info.flags & SDL_RENDERER_SOFTWARE))
        _pacer.SetMode(FramePacer::Mode::Vsync);
    UpdateWindowMetrics();
    if (auto drawing = StartDrawing(); !drawing)
        return drawing;

    AudioOptions audio;
    audio.forceSilent = _options.headless;
    _audio = std::make_unique<Audio>(audio);
    // Said once; the game plays on without sound.
    if (!_options.headless && _audio->Output() == AudioOutput::Off)
        std::fprintf(stderr, "vistrel: %s; playing without sound\n", _audio->Status().c_str());
    _pauseSubscription = _lifecycle.PauseChanged().Subscribe([this](bool paused) {
        // Nobody plays an app they cannot see: its countdowns and animations wait for the
        // player to come back.
        _clock.HoldGameTime(paused);
        _audio->SetPaused(paused);
        // A phone coming back to the foreground sends no window event, and the surface
        // it gets back need not hold the last picture.
        if (!paused)
            _presenter->Invalidate();
    });

    if (!_options.script.empty()) {
        // A script's picture points land wherever the board shows that picture now.
        auto locate = [this](ScriptStep::Place place, Vector2 at) -> std::optional<Vector2> {
            GameScreen* screen
                = _project && _project->playFlow ? _project->playFlow->Screen() : nullptr;
            if (!screen || !screen->Board().root.ActiveInHierarchy())
                return std::nullopt;
            BoardView& board = screen->Board();
            ImageGestureDisplay& picture = place == ScriptStep::Place::UpperPicture
                ? board.upperPicture
                : board.lowerPicture;
            return picture.ScreenPointOf(at, _project->levels.levelManager.CanvasSize());
        };
        auto script = InputScript::Load(_options.script, _input, _scene, locate,
            [this](bool minimize) { MinimizeWindow(minimize); });
        if (!script)
            return Error{"--script: " + script.ErrorMessage()};
        _script = std::move(*script);
    }

    if (_options.demoScene) {
        _demoRandom = std::make_unique<RandomSource>(_options.seed);
        BuildDemoScene(_scene, *_shapes, *_textures, *_textServices, _tweens, *_demoRandom);
        return {};
    }
    if (!_soundPlayer) {
        _sounds = std::make_unique<GameSounds>(*_audio);
        if (!_sounds->Problem().empty())
            std::fprintf(stderr, "vistrel: %s\n", _sounds->Problem().c_str());
        _soundPlayer = _sounds.get();
    }
    _project = std::make_unique<Project>(ProjectServices{_clock, _scheduler, _scene, _input,
        _lifecycle, _tweens, _http, _shapes.get(), _assets, DataFolder(), _options.analyticsLog,
        _options.levelStore, _options.level, _renderer.get(), _textures.get(), _options.playLevels,
        _soundPlayer, _options.seed, _options.ads, _options.remoteConfig, &_urls,
        _dataLock.GetState() == FolderLock::State::Failed ? _dataLock.Problem() : std::string(),
        _options.storeDiskRoom});
    _project->Start();
    if (_options.autoplay)
        _autoplay = std::make_unique<Autoplay>(*_project, _input,
            AutoplayOptions{_options.seed.value_or(1), _options.autoplayGestures,
                _options.autoplayHints, _options.autoplayTimeouts, _options.autoplayMinimize,
                _options.autoplayPopups, [this](bool minimize) { MinimizeWindow(minimize); },
                _options.autoplayRefill});
    return {};
}

std::filesystem::path Program::DataFolder() const
{
    if (!_options.dataDir.empty())
        return _options.dataDir;
    // The platform's folder for this user's app data (~/.local/share/Vistrel on Linux).
    std::filesystem::path folder = "vistrel-data";
    if (char* path = SDL_GetPrefPath("Vistrel", "Vistrel")) {
        folder = path;
        SDL_free(path);
    }
    return folder;
}

Result<void> Program::StartDrawing()
{
    std::optional<std::filesystem::path> executable = AssetFolder::ExecutableFolder();
    std::optional<std::filesystem::path> assets
        = executable ? AssetFolder::Find(*executable) : std::nullopt;
    if (!assets)
        return Error{"cannot find the assets folder beside the program ("
            + (executable ? executable->string() : std::string("unknown folder")) + ")"};
    _assets = *assets;

    _renderer = std::make_unique<Renderer>(_nativeRenderer);
    _presenter = std::make_unique<FramePresenter>(*_renderer);
    _textures = std::make_unique<TextureCache>(*_renderer, _assets.string());
    _fonts = std::make_unique<FontLibrary>((_assets / "fonts").string());
    AddFontAliases(*_fonts);
    _textServices = std::make_unique<TextServices>(*_fonts, *_renderer);
    _scene.SetTextServices(_textServices.get());
    _shapes = std::make_unique<Shapes>(*_renderer, CanvasScale(_scene.ScreenSize()));
    return {};
}

void Program::UpdateWindowMetrics()
{
    int pointsWide = 0, pointsHigh = 0, pixelsWide = 0, pixelsHigh = 0;
    SDL_GetWindowSize(_window, &pointsWide, &pointsHigh);
    if (SDL_GetRendererOutputSize(_nativeRenderer, &pixelsWide, &pixelsHigh) != 0) {
        pixelsWide = pointsWide;
        pixelsHigh = pointsHigh;
    }
    // A minimised window may measure nothing; keep the last good size then.
    if (pointsWide <= 0 || pointsHigh <= 0 || pixelsWide <= 0 || pixelsHigh <= 0)
        return;
    Vector2 pixels{float(pixelsWide), float(pixelsHigh)};
    _input.SetWindowMetrics(WindowMetrics({float(pointsWide), float(pointsHigh)}, pixels));
    _scene.SetScreenSize(pixels);
    // Shapes made from now on are crisp at the new size.
    if (_shapes)
        _shapes->SetPixelScale(CanvasScale(pixels));
}

bool Program::Frame()
{
    if (_options.headless) {
        _steppedClock.Advance(1.0 / DefaultFrameRate);
        // A stepped run is the same run every time: what the workers were given last
        // frame is back for this frame's dispatcher, however long it took them.
        if (_project)
            _project->levels.pictureWorkers.WaitForIdle();
    }
    // The real clock even in a stepped run: the frame log tells the machine's time.
    const auto workBegan = std::chrono::steady_clock::now();
    _clock.BeginFrame();
    // Its taps are polled with the frame's other events. It waits on the program's own
    // clock, as a person at the keyboard would: game time stands under a full-screen ad
    // and in the taskbar, which the script must be able to close and leave.
    if (_script)
        _script->Update(_clock.RealFrameDelta());
    // The player's own time: it runs on while a full-screen ad stops the game's.
    if (_autoplay)
        _autoplay->Update(_clock.RealFrameDelta());
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            UpdateWindowMetrics();
        if (_presenter)
            _presenter->Handle(event);
        _lifecycle.Handle(event);
        _input.Handle(event);
    }
    _input.Update(_clock.RealFrameDelta());
    // Transfers that ended since the last frame resume their tasks before the scheduler
    // runs, so that a task counting them each frame sees them in this one.
    _http.Poll();
    _scheduler.Update();
    _scene.Update();
    _tweens.Update(_clock.FrameDelta(), _clock.RealFrameDelta());
    _scheduler.EndOfFrame();
    _scene.EndOfFrame();
    // The last frame of a counted run ends it as closing the window does: the game
    // saves, and keeps the copy of its store that a damaged one is restored from.
    if (_options.frames && _clock.FrameNumber() >= *_options.frames)
        _lifecycle.RequestQuit();
    bool screenshot = _quit && !_options.screenshot.empty();
    // Nobody sees a headless frame, nor one of a minimised or hidden window: it is drawn
    // only when it is the screenshot, which keeps long unattended runs (autoplay,
    // end-to-end tests) quick and a game in the taskbar idle.
    _shown = FramePacer::Shown::Hidden;
    const auto drawBegan = std::chrono::steady_clock::now();
    if ((!_options.headless && !_lifecycle.Paused()) || screenshot)
        Draw(screenshot);
    if (_frameLog) {
        const auto ended = std::chrono::steady_clock::now();
        using Milliseconds = std::chrono::duration<double, std::milli>;
        LogFrame(Milliseconds(ended - workBegan).count(), Milliseconds(ended - drawBegan).count());
    }
    return !_quit;
}

void Program::LogFrame(double workMilliseconds, double drawMilliseconds)
{
    FrameLogLine line;
    line.frame = _clock.FrameNumber();
    line.workMilliseconds = workMilliseconds;
    line.drawMilliseconds = drawMilliseconds;
    line.shown = _shown;
    if (_project) {
        line.level = _project->levels.levelManager.CurrentLevelID();
        if (ProjectFlow* flow = _project->playFlow.get()) {
            line.attempts = flow->AttemptsStarted();
            line.playing = flow->Playing();
        }
    }
    _frameLog->Write(line);
}

void Program::MinimizeWindow(bool minimize)
{
    if (minimize)
        SDL_MinimizeWindow(_window);
    else
        SDL_RestoreWindow(_window);
    // A driver without a window manager (the dummy one) does neither and says nothing,
    // so the event the window would send is sent for it; where the window did change,
    // its own event repeats this one and changes nothing more.
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(_window);
    event.window.event = minimize ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
    SDL_PushEvent(&event);
}

Result<void> Program::SaveFrame(const std::string& path)
{
    if (!_renderer)
        return Error{"nothing is drawn before the program has started"};
    // Drawn past the presenter: this picture is not put on the screen.
    BuildDrawList();
    _renderer->Clear(Palette::Background);
    ReportDrawProblem(_renderer->Draw(_drawList).ErrorMessage());
    return _renderer->SaveScreenshot(path);
}

void Program::BuildDrawList()
{
    _drawList.Clear();
    _scene.BuildDrawList(_drawList);
}

void Program::ReportDrawProblem(const std::string& problem)
{
    if (!problem.empty() && problem != _drawProblem)
        std::fprintf(stderr, "vistrel: %s\n", problem.c_str());
    _drawProblem = problem;
}

void Program::Draw(bool screenshot)
{
    if (!_renderer)
        return;
    BuildDrawList();
    bool drawn = _presenter->Draw(_drawList, Palette::Background, screenshot);
    if (drawn)
        ReportDrawProblem(_presenter->DrawProblem());
    // Read back before presenting: afterwards the back buffer is undefined.
    if (screenshot) {
        Result<void> saved = _renderer->SaveScreenshot(_options.screenshot);
        _screenshotProblem = saved.ErrorMessage();
    }
    _presenter->Present();
    _shown = drawn ? FramePacer::Shown::Presented : FramePacer::Shown::Unchanged;
}

int Program::Run()
{
    if (auto started = Start(); !started) {
        std::fprintf(stderr, "vistrel: %s\n", started.ErrorMessage().c_str());
        return 1;
    }
    for (;;) {
        double frameStart = _clock.RealTimeSinceStart();
        if (!Frame())
            break;
        _pacer.Wait(_clock.RealTimeSinceStart() - frameStart, _shown);
    }
    if (!_screenshotProblem.empty()) {
        std::fprintf(stderr, "vistrel: screenshot: %s\n", _screenshotProblem.c_str());
        return 1;
    }
    if (_autoplay)
        std::fputs(PlaySummary().c_str(), stdout);
    return 0;
}

std::string Program::PlaySummary() const
{
    std::string summary;
    if (ProjectFlow* flow = _project ? _project->playFlow.get() : nullptr) {
        int won = flow->LevelsWon();
        summary += "vistrel: the built-in player won " + std::to_string(won)
            + (won == 1 ? " level" : " levels") + " in " + std::to_string(_clock.FrameNumber())
            + " frames and stopped on level "
            + std::to_string(_project->levels.levelManager.CurrentLevelID()) + "\n";
    }
    if (!_options.screenshot.empty()) {
        std::error_code error;
        std::filesystem::path shot = std::filesystem::absolute(_options.screenshot, error);
        summary += "vistrel: the last frame is in "
            + (error ? _options.screenshot : shot.lexically_normal().string()) + "\n";
    }
    return summary;
}

} // namespace vistrel
