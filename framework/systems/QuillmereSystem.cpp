#include "framework/systems/QuillmereSystem.h"

namespace vistrel {

QuillmereSystem::QuillmereSystem(std::string name, SystemContext& context)
    : _name(std::move(name))
    , _context(context)
{
}

void QuillmereSystem::Initialize()
{
    _initStartTime = static_cast<float>(_context.clock.MachineTimeSinceStart());
    _initStartFrame = _context.clock.FrameNumber();
    // A system waits for the world outside (a server, the platform), which does not
    // hurry because a stepped run's frames do, nor stop with the game.
    if (_useFailsafe)
        _failsafe = _context.scheduler.After(
            _forceInitTime, [this] { ForceInitialize(); }, TimeKind::Machine);
}

void QuillmereSystem::ForceInitialize()
{
    if (Initialized())
        return;
    // Set before MarkInitialized, so its handlers already see WasForceInit.
    _wasForceInit = true;
    MarkInitialized();
    if (_context.onForcedInit)
        _context.onForcedInit(_name, _initializationTime);
}

void QuillmereSystem::Reset()
{
    _initialized = false;
    _wasForceInit = false;
    _initializationTime = 0;
    _initializationFrames = 0;
    _failsafe.Cancel();
}

void QuillmereSystem::MarkInitialized()
{
    _initialized = true;
    _failsafe.Cancel();
    _initializationTime
        = static_cast<float>(_context.clock.MachineTimeSinceStart()) - _initStartTime;
    _initializationFrames = static_cast<int>(_context.clock.FrameNumber() - _initStartFrame);
    onSystemInitialized.Invoke();
}

} // namespace vistrel
