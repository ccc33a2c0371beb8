#pragma once
// Timed input from a text file (--script FILE), for tests, demos and bug reports: one
// step per line, run in order, each after the one before has finished. Blank lines and
// everything after a '#' are skipped. Positions are in the 1080 x 1920 reference canvas,
// from its top left, wherever the window shows it.
//
//     wait 1.5                   # seconds
//     tap 940 120
//     drag 540 600 300 600 0.5   # from, to, seconds (default 0.4)
//     pinch 540 590 60 180 0.5   # centre, each finger's distance from it at the start
//                                # and at the end, seconds (default 0.4)
//     back                       # the back key
//
//     auto script = InputScript::Load(path, input, scene);   // an error names the line
//     script->Update(clock.FrameDelta());                    // each frame

#include "app/InputPlan.h"
#include "engine/core/Result.h"
#include "engine/core/Vector2.h"

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace vistrel {

class InputSystem;
class Scene;

struct ScriptStep {
    enum class Kind { Wait, Tap, Drag, Pinch, Back };
    Kind kind = Kind::Wait;
    // Positions and spreads in reference-canvas units.
    Vector2 from;
    Vector2 to;
    float fromSpread = 0;
    float toSpread = 0;
    double seconds = 0;
    int line = 0;
    bool operator==(const ScriptStep&) const = default;
};

class InputScript {
public:
    static constexpr double DefaultGestureSeconds = 0.4;

    // The steps of a script's text; an error names the first bad line.
    static Result<std::vector<ScriptStep>> Parse(std::string_view text);
    static Result<std::unique_ptr<InputScript>> Load(
        const std::filesystem::path& path, const InputSystem& input, const Scene& scene);

    InputScript(std::vector<ScriptStep> steps, const InputSystem& input, const Scene& scene);

    // Starts the next step when the last one is done, and sends what is due.
    void Update(double seconds);
    bool Finished() const { return _next >= _steps.size() && _plan.Empty(); }

private:
    // A reference-canvas point (top-left origin) on the screen (bottom-left origin).
    Vector2 ToScreen(Vector2 canvas) const;
    float ToScreen(float length) const;
    void Begin(const ScriptStep& step);

    std::vector<ScriptStep> _steps;
    size_t _next = 0;
    const Scene& _scene;
    InputPlan _plan;
    double _waitLeft = 0;
};

} // namespace vistrel
