#pragma once
// The red cross that pops up where a tap missed and fades a second later; a new miss
// before then moves it and keeps it up.

#include "engine/core/Scheduler.h"
#include "engine/core/Vector2.h"
#include "framework/ui/UIBehaviour_Component.h"

#include <functional>

namespace vistrel {

class UIAnimatable;

class Mistake final : public UIBehaviour_Component {
public:
    static constexpr double ShowSeconds = 1;

    Mistake(Node& node, UIAnimatable& animatable);

    void Display();
    // Moves the mark onto a screen point, then displays it.
    void DisplayAt(Vector2 screenPoint);

    std::function<void()> sound;

private:
    UIAnimatable& _animatable;
    ScheduleHandle _pendingClose;
};

} // namespace vistrel
