/*
 * Turns clock readings into per-frame values and wall-clock dates. BeginFrame samples the derived
 * clock's real time and keeps the results until its next call, whereas the wall clocks are worked
 * out anew on each read.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <ctime>

namespace vistrel {

void Clock::BeginFrame()
{
    double now = RealTimeSinceStart();
    // The first frame has no earlier sample to subtract, so its delta is 0.
    _realFrameDelta = _started ? std::max(0.0, now - _frameRealTime) : 0.0;
    // The cap applies before the scale: a 2 s stall at scale 0.5 advances game time by 1/6 s.
    _frameDelta = _gameTimeHeld ? 0.0 : std::min(_realFrameDelta, MaximumFrameDelta) * _timeScale;
    _scaledTime += _frameDelta;
    _frameRealTime = now;
    _frameMachineTime = MachineTimeSinceStart();
    _started = true;
    ++_frameNumber;
}

SystemClock::SystemClock()
    : _start(std::chrono::steady_clock::now())
{
}

double SystemClock::RealTimeSinceStart() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
}

namespace {

DateTime FromTm(const std::tm& tm, int64_t milliseconds)
{
    // tm counts years from 1900 and months from 0; a leap second (60) is folded into 59.
    auto date = DateTime::FromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
        tm.tm_min, std::min(tm.tm_sec, 59), static_cast<int>(milliseconds));
    return date.value_or(DateTime());
}

} // namespace

DateTime SystemClock::LocalNow() const
{
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count()
        % 1000;
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return FromTm(tm, ms);
}

DateTime SystemClock::UtcNow() const
{
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return DateTime::FromUnixMilliseconds(ms.count());
}

ManualClock::ManualClock()
    : _localBase(*DateTime::FromParts(2026, 6, 1, 12, 0, 0))
    , _utcOffset(TimeSpan::FromHours(2))
{
}

void ManualClock::Advance(double seconds)
{
    _realTime += seconds;
}

DateTime ManualClock::LocalNow() const
{
    return _localBase.AddSeconds(_realTime - _realAtBase);
}

void ManualClock::SetLocalNow(DateTime local)
{
    _localBase = local;
    // Rebasing makes elapsed time 0 here, so LocalNow returns exactly `local` until the next
    // Advance.
    _realAtBase = _realTime;
}

} // namespace vistrel
