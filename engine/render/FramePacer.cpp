#include "engine/render/FramePacer.h"

#include <SDL2/SDL_timer.h>

#include <algorithm>
#include <cmath>

namespace vistrel {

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

double FramePacer::WaitFor(double workSeconds) const
{
    if (_mode != Mode::Paced || _framesPerSecond <= 0)
        return 0;
    return std::max(0.0, FrameSeconds() - workSeconds);
}

int FramePacer::DelayMilliseconds(double workSeconds)
{
    double wait = WaitFor(workSeconds);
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

void FramePacer::Wait(double workSeconds)
{
    int milliseconds = DelayMilliseconds(workSeconds);
    if (milliseconds > 0)
        SDL_Delay(static_cast<Uint32>(milliseconds));
}

} // namespace vistrel
