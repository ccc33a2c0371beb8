#pragma once
// The running program: builds the engine's objects from the launch options, opens the
// window (or the headless stand-in) and runs one frame per call to Frame(). A phone or
// browser host calls Frame() from its own loop; the desktop calls Run(), which also
// paces frames to the target frame rate (headless runs go as fast as they can).
//
// It owns what drawing and sound need: the renderer, the texture cache, the fonts (from
// the assets folder found beside the executable), the UI shapes and the audio (silent
// when headless or without a device). Each frame ends by drawing the scene, unless the
// picture on the screen already is that frame or the window is minimised or hidden (it
// then also slows its frames down); with --screenshot the last frame is always drawn and
// written as a PNG file.

#include "app/CommandLine.h"
#include "app/FrameLog.h"
#include "engine/audio/Audio.h"
#include "engine/core/Clock.h"
#include "engine/core/RandomSource.h"
#include "engine/core/Scheduler.h"
#include "engine/io/FolderLock.h"
#include "engine/io/HttpClient.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/InputSystem.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/DrawList.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/FramePacer.h"
#include "engine/render/FramePresenter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shapes.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextServices.h"
#include "engine/tween/TweenEngine.h"

#include <filesystem>
#include <memory>

struct SDL_Window;

namespace vistrel {
class Autoplay;
class InputScript;
class GameSounds;
class Project;
class SoundPlayer;
} // namespace vistrel
struct SDL_Renderer;

namespace vistrel {

class Program {
public:
    explicit Program(LaunchOptions options);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Result<void> Start();
    // The game's cues go to `player` instead of the audio; call before Start. The
    // player must outlive the program's game objects.
    void SetSoundPlayer(SoundPlayer& player) { _soundPlayer = &player; }
    // A headless run measures the network's time-outs on `machine`'s real time instead of
    // the machine's, so a test steps them by hand; call before Start. The clock must
    // outlive the program.
    void SetMachineClock(const Clock& machine) { _steppedClock.FollowMachine(&machine); }
    // One frame: events, scheduled work, drawing. False once the program should end.
    bool Frame();
    int Run();

    Scene& GetScene() { return _scene; }
    InputSystem& Input() { return _input; }
    AppLifecycle& Lifecycle() { return _lifecycle; }
    UrlOpener& Urls() { return _urls; }
    // The game's one tween engine, advanced every frame after the scene's update.
    TweenEngine& Tweens() { return _tweens; }
    HttpClient& Http() { return _http; }
    // The game's long-lived objects; null in the demo scene.
    Project* GetProject() { return _project.get(); }
    // The built-in player of --autoplay; null without it.
    Autoplay* GetAutoplay() { return _autoplay.get(); }
    // The --script being played; null without one.
    InputScript* GetScript() { return _script.get(); }

    // Available once Start succeeded.
    const std::filesystem::path& AssetsFolder() const { return _assets; }
    Renderer& GetRenderer() { return *_renderer; }
    TextureCache& Textures() { return *_textures; }
    FontLibrary& Fonts() { return *_fonts; }
    TextServices& GetTextServices() { return *_textServices; }
    Shapes& UiShapes() { return *_shapes; }
    Audio& GetAudio() { return *_audio; }
    // What reaches the screen: frames drawn, and frames that would have repeated it.
    const FramePresenter& Presenter() const { return *_presenter; }

    // Frames per second Run aims for (zero or less: as fast as possible).
    double TargetFrameRate() const { return _pacer.FramesPerSecond(); }
    void SetTargetFrameRate(double framesPerSecond) { _pacer.SetFramesPerSecond(framesPerSecond); }
    // Sleeps out each frame, leaves it to vsync, or (headless) does not wait at all.
    FramePacer::Mode PacingMode() const { return _pacer.GetMode(); }
    // Draws the current scene again and writes it as a PNG, without showing it.
    Result<void> SaveFrame(const std::string& path);
    // Why the screenshot could not be written; empty when it was (or none was asked for).
    const std::string& ScreenshotProblem() const { return _screenshotProblem; }
    // What a run of the built-in player did and where its screenshot is, in plain lines;
    // Run prints it at the end of such a run.
    std::string PlaySummary() const;

private:
    Result<void> StartDrawing();
    std::filesystem::path DataFolder() const;
    // Draws the scene; with `screenshot` the frame is also written to the screenshot file.
    void Draw(bool screenshot);
    void BuildDrawList();
    void ReportDrawProblem(const std::string& problem);
    void LogFrame(double workMilliseconds, double drawMilliseconds);
    // What a script's minimize and restore steps, and the built-in player's, do to the
    // window.
    void MinimizeWindow(bool minimize);
    // Reads the window's size in points and the renderer's in pixels again.
    void UpdateWindowMetrics();

    LaunchOptions _options;
    // Held for the whole run (a failure to lock, not a refusal, lets the game play on,
    // without saving).
    FolderLock _dataLock;
    // Headless runs step time by a fixed 1/60 s a frame, so a run of N frames is the
    // same run on any machine; a window follows the real clock. The game reads either
    // through _clock, whose wall clocks are moved by --clock-offset.
    SystemClock _systemClock;
    ManualClock _steppedClock;
    ShiftedClock _clock;
    Scheduler _scheduler;
    bool _sdlStarted = false;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _nativeRenderer = nullptr;
    // The showcase's chance (the game's own is the project's), seeded by --seed; it
    // outlives the scene's particle emitters that draw from it.
    std::unique_ptr<RandomSource> _demoRandom;
    Scene _scene;
    // Declared after the scene, so no tween outlives the nodes it animates.
    TweenEngine _tweens;
    HttpClient _http;
    InputSystem _input;
    AppLifecycle _lifecycle;
    // Web pages (the store's review); headless runs only log them.
    UrlOpener _urls;
    Subscription _quitSubscription;
    bool _quit = false;

    std::filesystem::path _assets;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<FramePresenter> _presenter;
    std::unique_ptr<TextureCache> _textures;
    std::unique_ptr<FontLibrary> _fonts;
    std::unique_ptr<TextServices> _textServices;
    std::unique_ptr<Shapes> _shapes;
    std::unique_ptr<Audio> _audio;
    // The cues loaded into the audio, unless a player was given to play them instead.
    std::unique_ptr<GameSounds> _sounds;
    SoundPlayer* _soundPlayer = nullptr;
    Subscription _pauseSubscription;
    FramePacer _pacer;
    // What the last frame did on the screen, which decides how long Run waits after it.
    FramePacer::Shown _shown = FramePacer::Shown::Hidden;
    DrawList _drawList;
    std::unique_ptr<Project> _project;
    std::unique_ptr<Autoplay> _autoplay;
    std::unique_ptr<InputScript> _script;
    // --frame-log's file; null without it.
    std::unique_ptr<FrameLog> _frameLog;
    std::string _drawProblem; // the last one reported, so a broken frame is told once
    std::string _screenshotProblem;
};

} // namespace vistrel
