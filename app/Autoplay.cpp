#include "app/Autoplay.h"

#include "app/GameScreen.h"
#include "app/Project.h"
#include "app/StraightPlayFlow.h"
#include "engine/platform/InputSystem.h"
#include "game/gameplay/ImageGestureDisplay.h"

#include <SDL2/SDL.h>

#include <vector>

namespace vistrel {

Autoplay::Autoplay(Project& project, InputSystem& input, uint64_t seed)
    : _project(project)
    , _input(input)
    , _random(seed)
{
    _wait = NextGap();
}

void Autoplay::Update(double seconds)
{
    if (_pressed) {
        _wait -= seconds;
        if (_wait <= 0) {
            PushButton(_pressedAt, false);
            _pressed = false;
            _wait = NextGap() - PressSeconds;
        }
        return;
    }
    if (!CanPlay()) {
        // A player takes a moment to look at a board that has just appeared.
        if (_wait < ShortestGap)
            _wait = NextGap();
        return;
    }
    _wait -= seconds;
    if (_wait > 0)
        return;
    int id = PickDifference();
    if (id < 0)
        return;
    _pressedAt = DifferencePoint(id);
    PushButton(_pressedAt, true);
    _pressed = true;
    _wait = PressSeconds;
    ++_taps;
}

bool Autoplay::CanPlay() const
{
    StraightPlayFlow* flow = _project.playFlow.get();
    if (!flow || !flow->Screen() || !flow->Playing())
        return false;
    UIStateBase* current = _project.ui.CurrentState();
    return current == &flow->Screen()->state || current == &_project.emptyPopup;
}

int Autoplay::PickDifference()
{
    LevelManager& levels = _project.levelManager;
    std::vector<int> unfound;
    for (int id = 0; id < levels.DifferenceCount(); ++id)
        if (!levels.IsDifferenceFound(id))
            unfound.push_back(id);
    if (unfound.empty())
        return -1;
    return unfound[_random() % unfound.size()];
}

Vector2 Autoplay::DifferencePoint(int id) const
{
    // Level canvas pixels (from the top left) into the picture's rectangle.
    LevelManager& levels = _project.levelManager;
    RectTransform& rect = _project.playFlow->Screen()->Board().upperPicture.Transform();
    Vector2 at = levels.DifferencePosition(id);
    Vector2 canvas = levels.CanvasSize();
    Vector2 size = rect.Size();
    return rect.LocalToScreen(
        {size.x * (at.x / canvas.x - 0.5f), size.y * (0.5f - at.y / canvas.y)});
}

void Autoplay::PushButton(Vector2 screenPixels, bool down)
{
    // Screen pixels (bottom-left origin) back into window points, as SDL reports them.
    const WindowMetrics& metrics = _input.Metrics();
    Vector2 perPoint = metrics.PixelsPerPoint();
    float x = screenPixels.x / perPoint.x;
    float y = (metrics.OutputPixels().y - screenPixels.y) / perPoint.y;
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.which = 0;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = int(x + 0.5f);
    event.button.y = int(y + 0.5f);
    SDL_PushEvent(&event);
}

double Autoplay::NextGap()
{
    // From the generator's raw bits, so the pace is the same with any standard library.
    double unit = double(_random() >> 11) * 0x1.0p-53;
    return ShortestGap + (LongestGap - ShortestGap) * unit;
}

} // namespace vistrel
