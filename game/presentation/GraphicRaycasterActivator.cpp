/*
 * Ties a raycaster's enabled flag to its screen's opening, closing and fade-out. The constructor
 * looks up the raycaster and the fader once, so both must exist when it runs. Opening and closing
 * each cancel the wait an earlier close may have left running, so at most one per-frame check is
 * alive.
 */
#include "game/presentation/GraphicRaycasterActivator.h"

#include "engine/scene/GraphicRaycaster.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <functional>

namespace vistrel {

namespace {

Image* FindFader(Node& node)
{
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        Node& child = node.Child(i);
        if (child.Name() == "Fader")
            if (Image* image = child.GetComponent<Image>())
                return image;
        if (Image* found = FindFader(child))
            return found;
    }
    return nullptr;
}

} // namespace

GraphicRaycasterActivator::GraphicRaycasterActivator(Node& node)
    : UIBehaviour_Component(node)
    , _raycaster(node.GetComponent<GraphicRaycaster>())
    , _fader(FindFader(node))
{
}

void GraphicRaycasterActivator::Activated()
{
    UIBehaviour_Component::Activated();
    _handle.Cancel();
    if (_raycaster)
        _raycaster->SetEnabled(true);
}

void GraphicRaycasterActivator::Deactivated()
{
    UIBehaviour_Component::Deactivated();
    _handle.Cancel();
    if (!_raycaster)
        return;
    Scheduler& scheduler = GetScene().GetScheduler();
    const double until = scheduler.GetClock().ScaledTime() + WaitSeconds;
    _handle = scheduler.EveryFrame([this, &scheduler, until] {
        // The fader is tested before the deadline, so one that comes up on the last frame still
        // turns taps off. Closed at 12 s of scaled time, the wait ends at 17 s.
        if (_fader && _fader->ActiveAndEnabled()) {
            _raycaster->SetEnabled(false);
            _handle.Cancel();
            return;
        }
        _raycaster->SetEnabled(true);
        if (scheduler.GetClock().ScaledTime() >= until)
            _handle.Cancel();
    });
}

} // namespace vistrel
