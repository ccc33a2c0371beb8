#pragma once
// Keeps a node at its authored size under a scaled parent: when enabled it sets its
// own scale to undo the vertical scale it ends up with. Under a parent of no scale it
// stays at 1.

#include "engine/scene/Component.h"

namespace vistrel {

class ResetGlobalScale final : public Component {
public:
    using Component::Component;

protected:
    void OnEnabled() override;
};

} // namespace vistrel
