#pragma once
// A part of a screen that its screen root activates when the screen opens and
// deactivates when it closes. Game components override Activated/Deactivated to
// refresh or stop themselves, and call the base.

#include "engine/scene/Component.h"

namespace vistrel {

class UIBehaviour;

class UIBehaviour_Component : public Component {
public:
    using Component::Component;

    virtual void Activated() { _activated = true; }
    virtual void Deactivated() { _activated = false; }
    bool IsActive() const { return _activated; }

    // The nearest screen root above this component (found on first use).
    UIBehaviour* Behaviour();

private:
    bool _activated = false;
    UIBehaviour* _behaviour = nullptr;
};

} // namespace vistrel
