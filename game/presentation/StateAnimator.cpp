/*
 * Looks up a state by name, builds its tween and keeps the handle, so the next play or a disabling
 * can kill it.
 */
#include "game/presentation/StateAnimator.h"

#include "engine/scene/Node.h"
#include "framework/logging/ChannelLogger.h"

namespace vistrel {

bool StateAnimator::Play(const std::string& state)
{
    if (!Enabled())
        return false;
    auto found = states.find(state);
    if (found == states.end() || !found->second) {
        UILogger::Warn("animator on " + GetNode().Name() + " has no state '" + state + "'");
        return false;
    }
    // Killed only after the lookup, so an unknown name leaves the running state alone.
    _current.Kill();
    _current = found->second();
    _playing = state;
    ++_plays;
    return true;
}

void StateAnimator::OnDisabled()
{
    _current.Kill();
    _playing.clear();
}

} // namespace vistrel
