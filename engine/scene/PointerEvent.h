#pragma once
// One pointer event as the scene delivers it: which pointer, where (screen pixels,
// bottom-left origin), how far it moved since the previous event, and what lies under it.

#include "engine/core/Vector2.h"
#include "engine/scene/Node.h"

namespace vistrel {

struct PointerEvent {
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    // The raycast target under the pointer now, and the one hit when it went down.
    NodeRef hitNode;
    NodeRef pressNode;
};

} // namespace vistrel
