#include "engine/render/FramePacer.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_timer.h>

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

// How often a hidden frame's sleep looks for events.
constexpr Uint64 HiddenWakeMilliseconds = 16;

} // namespace

FramePacer::FramePacer(double framesPerSecond, Mode mode)
    : _framesPerSecond(framesPerSecond)
    , _mode(mode)
{
}

void FramePacer::SetFramesPerSecond(double framesPerSecond)
{
    _framesPerSecond = framesPerSecond;
    _carry = 0;
}

double FramePacer::FrameSeconds() const
{
    return _framesPerSecond > 0 ? 1.0 / _framesPerSecond : 0;
}

double FramePacer::WaitFor(double workSeconds, Shown shown) const
{
    if (_mode == Mode::FixedStep)
        return 0;
    double frame = FrameSeconds();
    if (shown == Shown::Hidden)
        // Even an unlimited frame rate does not spin a window no one sees.
        frame = std::max(frame, 1.0 / HiddenFramesPerSecond);
    else if (_mode == Mode::Vsync && shown == Shown::Presented
        && workSeconds >= frame * PresentWaitedShare)
        return 0;
    if (frame <= 0)
        return 0;
    return std::max(0.0, frame - workSeconds);
}

int FramePacer::DelayMilliseconds(double workSeconds, Shown shown)
{
    double wait = WaitFor(workSeconds, shown);
    if (wait <= 0) {
        // A late frame is not made up for by rushing the next ones.
        _carry = 0;
        return 0;
    }
    double wanted = wait * 1000 + _carry;
    int whole = static_cast<int>(std::floor(wanted));
    _carry = wanted - whole;
    return whole;
}

void FramePacer::Wait(double workSeconds, Shown shown)
{
    int milliseconds = DelayMilliseconds(workSeconds, shown);
    if (milliseconds <= 0)
        return;
    if (shown != Shown::Hidden) {
        SDL_Delay(static_cast<Uint32>(milliseconds));
        return;
    }
    Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(milliseconds);
    for (Uint64 now = SDL_GetTicks64(); now < end; now = SDL_GetTicks64()) {
        SDL_Delay(static_cast<Uint32>(std::min(end - now, HiddenWakeMilliseconds)));
        SDL_PumpEvents();
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
            // The frame ends early; its leftover is not carried into the next one.
            _carry = 0;
            return;
        }
    }
}

} // namespace vistrel
