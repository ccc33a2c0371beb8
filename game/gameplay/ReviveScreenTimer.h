#pragma once
// The shrinking bar of the revive offer: five seconds from full to empty, then it raises
// its time-up event on every frame until the offer closes.

#include "framework/ui/UIBehaviour_Component.h"

#include <cstdint>

namespace vistrel {

class Clock;
class SimpleEvent;

class ReviveScreenTimer final : public UIBehaviour_Component {
public:
    static constexpr float MaxTime = 5;

    ReviveScreenTimer(Node& node, Node& progressBar, SimpleEvent* onTimeUp = nullptr);

    SimpleEvent* onTimeUp;

    void Activated() override;
    void Deactivated() override;
    float TimeLeft() const { return _time; }

protected:
    void OnUpdate() override;

private:
    Clock& FrameClock() const;

    Node& _progressBar;
    float _startingWidth = 0;
    float _time = MaxTime;
    bool _activated = false;
    int64_t _activatedInFrame = -1;
};

} // namespace vistrel
