#pragma once
// Keeps a closing screen's canvas taking taps until its fader has come up, then stops
// them, so taps during a fade-out neither reach the closing screen nor fall through a
// gap. Opening the screen takes taps again at once. A fader that never comes up within
// WaitSeconds leaves taps on: a stuck screen is better than a dead one.

#include "engine/core/Scheduler.h"
#include "framework/ui/UIBehaviour_Component.h"

namespace vistrel {

class GraphicRaycaster;
class Image;

class GraphicRaycasterActivator final : public UIBehaviour_Component {
public:
    // The receiver is the one on this node; the fader the image of the child named
    // "Fader" (at any depth), when there is one.
    explicit GraphicRaycasterActivator(Node& node);

    static constexpr double WaitSeconds = 5;

    void Activated() override;
    void Deactivated() override;

    GraphicRaycaster* _raycaster = nullptr;
    Image* _fader = nullptr;
    bool Waiting() const { return _handle.Active(); }

private:
    ScheduleHandle _handle;
};

} // namespace vistrel
