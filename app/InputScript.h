#pragma once
// Timed input from a text file (--script FILE), for tests, demos and bug reports: one
// step per line, run in order, each after the one before has finished. Blank lines and
// everything after a '#' are skipped. Positions are in the 1080 x 1920 reference canvas,
// from its top left, fitted in the window; after `upper` or `lower` they are instead in
// the level's own picture units from that picture's top left (as the level's data gives
// its differences), following its zoom and pan, so they hit the board at any window shape.
//
//     wait 1.5                   # seconds
//     tap 940 120
//     tap lower 520 390          # the middle of the lower picture
//     drag 540 600 300 600 0.5   # from, to, seconds (default 0.4)
//     pinch 540 590 60 180 0.5   # centre, each finger's distance from it at the start
//                                # and at the end, seconds (default 0.4)
//     back                       # the back key
//     minimize                   # the window goes to the taskbar (the app pauses)
//     restore                    # and comes back
//
//     auto script = InputScript::Load(path, input, scene, locate);  // an error names the line
//     script->Update(clock.RealFrameDelta());                       // each frame
//
// Its waits are real time, unscaled: a script goes on while game time stands (a
// full-screen ad, the window in the taskbar), so it can close the ad and come back.

#include "app/InputPlan.h"
#include "engine/core/Result.h"
#include "engine/core/Vector2.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace vistrel {

class InputSystem;
class Scene;

struct ScriptStep {
    enum class Kind { Wait, Tap, Drag, Pinch, Back, Minimize, Restore };
    // What the positions are measured on.
    enum class Place { Canvas, UpperPicture, LowerPicture };
    Kind kind = Kind::Wait;
    Place place = Place::Canvas;
    // Positions and spreads in reference-canvas or picture units.
    Vector2 from;
    Vector2 to;
    float fromSpread = 0;
    float toSpread = 0;
    double seconds = 0;
    int line = 0;
    bool operator==(const ScriptStep&) const = default;
};

// Where a point of a picture (the level's units from its top left) is on the screen
// now; none while no board is shown.
using PictureLocator = std::function<std::optional<Vector2>(ScriptStep::Place, Vector2)>;
// Minimises (true) or restores (false) the program's window.
using WindowControl = std::function<void(bool minimize)>;

class InputScript {
public:
    static constexpr double DefaultGestureSeconds = 0.4;
    // Tens of thousands of steps; a larger file is refused, as anything but a regular
    // file is (a FIFO, /dev/zero), before the game starts.
    static constexpr std::uint64_t MaxScriptBytes = 1024 * 1024;

    // The steps of a script's text; an error names the first bad line.
    static Result<std::vector<ScriptStep>> Parse(std::string_view text);
    static Result<std::unique_ptr<InputScript>> Load(const std::filesystem::path& path,
        const InputSystem& input, const Scene& scene, PictureLocator pictures = {},
        WindowControl window = {});

    InputScript(std::vector<ScriptStep> steps, const InputSystem& input, const Scene& scene,
        PictureLocator pictures = {}, WindowControl window = {});

    // Starts the next step when the last one is done, and sends what is due.
    void Update(double seconds);
    bool Finished() const { return _next >= _steps.size() && _plan.Empty(); }

private:
    // A reference-canvas point (top-left origin) on the screen (bottom-left origin).
    Vector2 ToScreen(Vector2 canvas) const;
    float ToScreen(float length) const;
    // A step's point and a length from it on the screen; none when its picture is not.
    std::optional<Vector2> StepPoint(const ScriptStep& step, Vector2 at) const;
    std::optional<float> StepLength(const ScriptStep& step, float length) const;
    void Begin(const ScriptStep& step);

    std::vector<ScriptStep> _steps;
    size_t _next = 0;
    const Scene& _scene;
    PictureLocator _pictures;
    WindowControl _window;
    InputPlan _plan;
    double _waitLeft = 0;
};

} // namespace vistrel
