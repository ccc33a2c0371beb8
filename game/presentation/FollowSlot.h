#pragma once
// Keeps a node over a slot that another canvas lays out: every frame it takes the slot's
// centre on screen, its scale and its fade (the alpha of a group on the slot, given to a
// group on the node), so a control drawn on a layer of its own stays where that screen's
// layout puts it, at any window shape, and goes when the slot does. The slot is held by reference
// to its node and forgotten once that node is gone.
//
//     pause.AddComponent<FollowSlot>(gameScreen.PauseSlot());

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace vistrel {

class FollowSlot final : public Component {
public:
    FollowSlot(Node& node, Node& slot);

    // Moves the node over its slot now.
    void Follow();

protected:
    void OnStart() override { Follow(); }
    void OnUpdate() override { Follow(); }

private:
    NodeRef _slot;
};

} // namespace vistrel
