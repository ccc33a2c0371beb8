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

void ReviveScreenTimer::Activated()
{
    UIBehaviour_Component::Activated();
    _startingWidth = _progressBar.Transform().Width();
    _time = MaxTime;
    _activated = true;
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
    if (!_activated)
        return;
    _time -= static_cast<float>(GetScene().GetScheduler().GetClock().FrameDelta());
    if (_time <= 0) {
        _time = 0;
        if (onTimeUp)
            onTimeUp->Invoke();
    }
    _progressBar.Transform().SetWidth(_startingWidth * _time / MaxTime);
}

} // namespace vistrel
