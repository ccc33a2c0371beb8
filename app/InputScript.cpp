/*
 * Turns a script's text into checked steps and plays them one at a time. Parse refuses the whole
 * text at its first bad line, so playing never meets a malformed step. Update, called each frame,
 * counts down a wait or feeds the input plan, and begins the next step only when both are done.
 * Positions stay in script units until their step begins, so they follow the window size and the
 * picture's zoom at that moment.
 */
#include "app/InputScript.h"

#include "engine/io/RegularFile.h"
#include "engine/scene/Scene.h"
#include "framework/logging/ChannelLogger.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace vistrel {

namespace {

constexpr Vector2 ReferenceCanvas{1080, 1920};

// The words are views into the line's own text and hold only as long as it does. Counting '\r' as
// a space lets files with Windows line ends parse alike.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        size_t start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos)
            break;
        size_t end = line.find_first_of(" \t\r", start);
        if (end == std::string_view::npos)
            end = line.size();
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

struct StepForm {
    std::string_view name;
    ScriptStep::Kind kind;
    // Numbers it must have, and may have (the optional one is the seconds).
    size_t required;
    // Greater than `required` only for steps with optional seconds; Parse relies on that to tell
    // whether the last number is a time.
    size_t most;
    const char* usage;
};

constexpr StepForm Forms[] = {
    {"wait", ScriptStep::Kind::Wait, 1, 1, "wait SECONDS"},
    {"tap", ScriptStep::Kind::Tap, 2, 2, "tap [upper|lower] X Y"},
    {"drag", ScriptStep::Kind::Drag, 4, 5, "drag [upper|lower] X1 Y1 X2 Y2 [SECONDS]"},
    {"pinch", ScriptStep::Kind::Pinch, 4, 5, "pinch [upper|lower] X Y FROM TO [SECONDS]"},
    {"back", ScriptStep::Kind::Back, 0, 0, "back"},
    {"minimize", ScriptStep::Kind::Minimize, 0, 0, "minimize"},
    {"restore", ScriptStep::Kind::Restore, 0, 0, "restore"},
};

// Steps with positions on the screen or a picture.
bool Positioned(ScriptStep::Kind kind)
{
    // Decides both whether Parse accepts `upper` or `lower` and whether Begin needs points on the
    // screen.
    return kind == ScriptStep::Kind::Tap || kind == ScriptStep::Kind::Drag
        || kind == ScriptStep::Kind::Pinch;
}

// "wait, tap, ... or restore": the steps there are, for the message about one that is not.
std::string StepNames()
{
    std::string names;
    for (const StepForm& form : Forms) {
        // `form` refers to the array element itself, so its address tells whether it is the last
        // one.
        if (!names.empty())
            names += &form == std::end(Forms) - 1 ? " or " : ", ";
        names += form.name;
    }
    return names;
}

} // namespace

Result<std::vector<ScriptStep>> InputScript::Parse(std::string_view text)
{
    std::vector<ScriptStep> steps;
    int lineNumber = 0;
    // `<=` lets an empty last line through; `start` then becomes size + 1 and ends the loop.
    // "back\n" is read as two lines, the second one empty.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (size_t comment = line.find('#'); comment != std::string_view::npos)
            line = line.substr(0, comment);
        std::vector<std::string_view> words = Words(line);
        if (words.empty())
            continue;
        auto bad = [&](const std::string& why) {
            return Error{"line " + std::to_string(lineNumber) + ": " + why};
        };
        const StepForm* form = std::find_if(std::begin(Forms), std::end(Forms),
            [&](const StepForm& f) { return f.name == words[0]; });
        if (form == std::end(Forms))
            return bad("unknown step '" + std::string(words[0]) + "' (" + StepNames() + ")");
        ScriptStep step;
        size_t first = 1;
        if (Positioned(form->kind) && words.size() > 1) {
            if (words[1] == "upper")
                step.place = ScriptStep::Place::UpperPicture;
            else if (words[1] == "lower")
                step.place = ScriptStep::Place::LowerPicture;
            if (step.place != ScriptStep::Place::Canvas)
                first = 2;
        }
        // Cannot wrap below zero, as `first` is 2 only when there are at least two words. "tap
        // lower 520 390" has four words and leaves 2 numbers.
        size_t count = words.size() - first;
        if (count < form->required || count > form->most)
            return bad(std::string("expected ") + form->usage);
        std::vector<double> numbers;
        for (size_t i = first; i < words.size(); ++i) {
            double value = 0;
            std::string_view word = words[i];
            // The whole word must be used up, so "12px" is refused. from_chars also reads "inf"
            // and "nan", which the finite check turns away.
            auto [rest, error] = std::from_chars(word.data(), word.data() + word.size(), value);
            if (error != std::errc() || rest != word.data() + word.size() || !std::isfinite(value))
                return bad("'" + std::string(word) + "' is not a number");
            // Positions and spreads are kept as floats: a larger number would become
            // infinite there.
            if (!std::isfinite(static_cast<float>(value)))
                return bad("'" + std::string(word) + "' is out of range");
            numbers.push_back(value);
        }
        step.kind = form->kind;
        step.line = lineNumber;
        step.seconds = DefaultGestureSeconds;
        // Used only after the count check, so both numbers exist.
        auto point = [&](size_t i) { return Vector2{float(numbers[i]), float(numbers[i + 1])}; };
        switch (form->kind) {
        case ScriptStep::Kind::Wait:
            step.seconds = numbers[0];
            break;
        case ScriptStep::Kind::Tap:
            // Setting both ends lets Begin convert every positioned step in the same way.
            step.from = step.to = point(0);
            break;
        case ScriptStep::Kind::Drag:
            step.from = point(0);
            step.to = point(2);
            break;
        case ScriptStep::Kind::Pinch:
            step.from = step.to = point(0);
            step.fromSpread = float(numbers[2]);
            step.toSpread = float(numbers[3]);
            if (step.fromSpread < 0 || step.toSpread < 0)
                return bad("a pinch's spreads cannot be negative");
            break;
        case ScriptStep::Kind::Back:
        case ScriptStep::Kind::Minimize:
        case ScriptStep::Kind::Restore:
            break;
        }
        // A drag with five numbers takes the fifth as its seconds; with four it keeps the default.
        // A wait has no optional number and was set above.
        if (form->most > form->required && count == form->most)
            step.seconds = numbers.back();
        if (step.seconds < 0)
            return bad("seconds cannot be negative");
        steps.push_back(step);
    }
    return steps;
}

Result<std::unique_ptr<InputScript>> InputScript::Load(const std::filesystem::path& path,
    const InputSystem& input, const Scene& scene, PictureLocator pictures, WindowControl window)
{
    Result<std::string> text = RegularFile::ReadText(path, MaxScriptBytes);
    if (!text)
        return Error{"cannot read the input script: " + text.ErrorMessage()};
    Result<std::vector<ScriptStep>> steps = Parse(*text);
    if (!steps)
        return Error{"input script " + path.string() + ", " + steps.ErrorMessage()};
    return std::make_unique<InputScript>(
        std::move(*steps), input, scene, std::move(pictures), std::move(window));
}

// The scene is kept by reference and must outlive the script.
InputScript::InputScript(std::vector<ScriptStep> steps, const InputSystem& input,
    const Scene& scene, PictureLocator pictures, WindowControl window)
    : _steps(std::move(steps))
    , _scene(scene)
    , _pictures(std::move(pictures))
    , _window(std::move(window))
    , _plan(input)
{
}

void InputScript::Update(double seconds)
{
    // A wait, or a gesture's last events, use up the frame's time before the next step.
    if (_waitLeft > 0) {
        // Time beyond the wait's end is not carried over. With frames of 0.016, a wait of 0.05
        // uses up the four frames after the one that began it, and the next step begins in the
        // fifth.
        _waitLeft -= seconds;
        return;
    }
    // At most one step begins per call. `_next` moves on first, so a skipped step is not tried
    // again.
    if (_plan.Empty() && _next < _steps.size())
        Begin(_steps[_next++]);
    _plan.Update(seconds);
}

void InputScript::Begin(const ScriptStep& step)
{
    // Steps without positions are on the canvas with zero values, so these conversions do no harm
    // there.
    std::optional<Vector2> from = StepPoint(step, step.from);
    std::optional<Vector2> to = StepPoint(step, step.to);
    std::optional<float> fromSpread = StepLength(step, step.fromSpread);
    std::optional<float> toSpread = StepLength(step, step.toSpread);
    if (Positioned(step.kind) && !(from && to && fromSpread && toSpread)) {
        // The script goes on: a later step may find the board.
        VistrelLogger::Warn("input script line " + std::to_string(step.line)
            + ": no picture is shown to put it on; skipped");
        return;
    }
    switch (step.kind) {
    case ScriptStep::Kind::Wait:
        _waitLeft = step.seconds;
        break;
    case ScriptStep::Kind::Tap:
        _plan.Tap(*from);
        break;
    case ScriptStep::Kind::Drag:
        _plan.Drag(*from, *to, step.seconds);
        break;
    case ScriptStep::Kind::Pinch:
        _plan.Pinch(*from, *fromSpread, *toSpread, step.seconds);
        break;
    case ScriptStep::Kind::Back:
        _plan.Key(SDLK_AC_BACK);
        break;
    case ScriptStep::Kind::Minimize:
    case ScriptStep::Kind::Restore:
        // Passes true for minimize and false for restore.
        if (_window)
            _window(step.kind == ScriptStep::Kind::Minimize);
        else
            VistrelLogger::Warn("input script line " + std::to_string(step.line)
                + ": there is no window to minimize or restore; skipped");
        break;
    }
}

std::optional<Vector2> InputScript::StepPoint(const ScriptStep& step, Vector2 at) const
{
    if (step.place == ScriptStep::Place::Canvas)
        return ToScreen(at);
    if (!_pictures)
        return std::nullopt;
    return _pictures(step.place, at);
}

// Measures by placing two points `length` apart horizontally, starting at the step's own position,
// and taking their distance on the screen. If a picture unit covers 1.5 pixels, a spread of 60
// becomes 90.
std::optional<float> InputScript::StepLength(const ScriptStep& step, float length) const
{
    if (step.place == ScriptStep::Place::Canvas)
        return ToScreen(length);
    // A picture's units are as long on the screen as its scale and zoom make them.
    std::optional<Vector2> start = StepPoint(step, step.from);
    std::optional<Vector2> end = StepPoint(step, step.from + Vector2{length, 0});
    if (!start || !end)
        return std::nullopt;
    return (*end - *start).Length();
}

// The smaller ratio fits the whole canvas in the window, and working from the centre splits the
// spare room evenly. The y axis is flipped. On a 540 x 960 screen the scale is 0.5, so (940, 120)
// lands at (470, 900).
Vector2 InputScript::ToScreen(Vector2 canvas) const
{
    Vector2 screen = _scene.ScreenSize();
    float scale = std::min(screen.x / ReferenceCanvas.x, screen.y / ReferenceCanvas.y);
    return screen / 2
        + Vector2{canvas.x - ReferenceCanvas.x / 2, ReferenceCanvas.y / 2 - canvas.y} * scale;
}

// Uses the same scale as the points but no offset or flip, so spreads match the positions around
// them.
float InputScript::ToScreen(float length) const
{
    Vector2 screen = _scene.ScreenSize();
    return length * std::min(screen.x / ReferenceCanvas.x, screen.y / ReferenceCanvas.y);
}

} // namespace vistrel
