#include "game/gameplay/ReviveScreenTimer.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "framework/events/SimpleEvent.h"

namespace vistrel {

ReviveScreenTimer::ReviveScreenTimer(Node& node, Node& progressBar, SimpleEvent* onTimeUp)
    : UIBehaviour_Component(node)
    , onTimeUp(onTimeUp)
    , _progressBar(progressBar)
{
}

Clock& ReviveScreenTimer::FrameClock() const
{
    return GetScene().GetScheduler().GetClock();
}

void ReviveScreenTimer::Activated()
{
    UIBehaviour_Component::Activated();
    // Opened again while running: the bar is part-way down, not its full width.
    if (!_activated)
        _startingWidth = _progressBar.Transform().Width();
    _progressBar.Transform().SetWidth(_startingWidth);
    _time = MaxTime;
    _activated = true;
    // Popups open in the middle of a frame; that frame's time passed before this one
    // was up.
    _activatedInFrame = FrameClock().FrameNumber();
}

void ReviveScreenTimer::Deactivated()
{
    UIBehaviour_Component::Deactivated();
    if (_activated)
        _progressBar.Transform().SetWidth(_startingWidth);
    _activated = false;
}

void ReviveScreenTimer::OnUpdate()
{
    if (!_activated || FrameClock().FrameNumber() == _activatedInFrame)
        return;
    _time -= static_cast<float>(FrameClock().FrameDelta());
    if (_time <= 0) {
        _time = 0;
        if (onTimeUp)
            onTimeUp->Invoke();
        // The time-up step usually closes the popup, which has put the bar back.
        if (!_activated)
            return;
    }
    _progressBar.Transform().SetWidth(_startingWidth * _time / MaxTime);
}

} // namespace vistrel
