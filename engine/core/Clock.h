#pragma once
// The time sources the game reads: real time since start (monotonic), the local and UTC
// wall clocks, the machine's own time, and the frame's own time (frame number, scaled and
// real frame delta), sampled once per frame by BeginFrame. SystemClock reads the machine;
// ManualClock is moved by hand so tests never wait, and a stepped run moves it by a fixed
// step a frame while its machine time follows the machine.
//
// Game time (the scaled time: countdowns, animations) stands while the time scale is 0 (a
// full-screen ad) or while it is held (the app in the background); real time and machine
// time go on.

#include "engine/core/DateTime.h"

#include <chrono>
#include <cstdint>

namespace vistrel {

class Clock {
public:
    virtual ~Clock() = default;

    // Seconds since the clock was created. Monotonic; unaffected by the time scale.
    virtual double RealTimeSinceStart() const = 0;
    // Seconds the machine's own clock has run since start: what a wait about the world
    // outside the program (a network time-out) is measured on. It is real time, except in
    // a stepped run, whose real time moves a fixed step a frame however long frames take.
    virtual double MachineTimeSinceStart() const { return RealTimeSinceStart(); }
    virtual DateTime LocalNow() const = 0;
    virtual DateTime UtcNow() const = 0;
    // The local date at 00:00.
    DateTime Today() const { return LocalNow().Date(); }

    // Starts a frame: samples real time and advances the frame counters.
    void BeginFrame();
    int64_t FrameNumber() const { return _frameNumber; }
    // Scaled seconds since the previous frame, at most MaximumFrameDelta.
    double FrameDelta() const { return _frameDelta; }
    // Unscaled, unclamped seconds since the previous frame.
    double RealFrameDelta() const { return _realFrameDelta; }
    // Scaled seconds accumulated over all frames.
    double ScaledTime() const { return _scaledTime; }
    // Real time since start as sampled at the start of this frame.
    double FrameRealTime() const { return _frameRealTime; }
    // Machine time since start as sampled at the start of this frame.
    double FrameMachineTime() const { return _frameMachineTime; }

    double TimeScale() const { return _timeScale; }
    void SetTimeScale(double scale) { _timeScale = scale < 0 ? 0 : scale; }
    // While held, game time stands whatever the time scale says: from the next frame on,
    // FrameDelta is 0 and ScaledTime keeps its value. Apart from the time scale, so that
    // whoever set a scale (a full-screen ad) finds it as it left it.
    void HoldGameTime(bool held) { _gameTimeHeld = held; }
    bool GameTimeHeld() const { return _gameTimeHeld; }

    static constexpr double MaximumFrameDelta = 1.0 / 3.0;

private:
    int64_t _frameNumber = 0;
    double _frameDelta = 0;
    double _realFrameDelta = 0;
    double _scaledTime = 0;
    double _frameRealTime = 0;
    double _frameMachineTime = 0;
    double _timeScale = 1.0;
    bool _gameTimeHeld = false;
    bool _started = false;
};

class SystemClock final : public Clock {
public:
    SystemClock();
    double RealTimeSinceStart() const override;
    DateTime LocalNow() const override;
    DateTime UtcNow() const override;

private:
    std::chrono::steady_clock::time_point _start;
};

// Another clock's time with its wall clocks (local and UTC) moved by a fixed span, as a
// device clock set ahead or back would read: real time and machine time are the other
// clock's. The other clock must outlive it.
//
//     ShiftedClock tomorrow(systemClock, TimeSpan::FromHours(25));
class ShiftedClock final : public Clock {
public:
    ShiftedClock(const Clock& source, TimeSpan offset)
        : _source(source)
        , _offset(offset)
    {
    }

    double RealTimeSinceStart() const override { return _source.RealTimeSinceStart(); }
    double MachineTimeSinceStart() const override { return _source.MachineTimeSinceStart(); }
    DateTime LocalNow() const override { return _source.LocalNow() + _offset; }
    DateTime UtcNow() const override { return _source.UtcNow() + _offset; }

private:
    const Clock& _source;
    TimeSpan _offset;
};

class ManualClock final : public Clock {
public:
    // Starts at real time 0 on 1 June 2026, 12:00:00 local, with UTC two hours behind.
    ManualClock();

    // Moves real time and both wall clocks forward.
    void Advance(double seconds);
    // Moves only the wall clocks (the player changed the device clock).
    void SetLocalNow(DateTime local);
    void SetUtcOffset(TimeSpan localMinusUtc) { _utcOffset = localMinusUtc; }

    // Its machine time then reads `machine`'s real time instead of its own (none: its own
    // again). The machine clock must outlive this one.
    void FollowMachine(const Clock* machine) { _machine = machine; }

    double RealTimeSinceStart() const override { return _realTime; }
    double MachineTimeSinceStart() const override
    {
        return _machine ? _machine->RealTimeSinceStart() : _realTime;
    }
    DateTime LocalNow() const override;
    DateTime UtcNow() const override { return LocalNow() - _utcOffset; }

private:
    double _realTime = 0;
    // The wall clock reads _localBase plus the real time passed since _realAtBase, so
    // many small steps do not pile up rounding errors.
    DateTime _localBase;
    double _realAtBase = 0;
    TimeSpan _utcOffset;
    const Clock* _machine = nullptr;
};

} // namespace vistrel
