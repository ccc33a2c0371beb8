#pragma once
// Clips the node's children to its rectangle, for drawing and for pointer hits: the
// zoomed pictures of a level never spill outside their frames. The clip is the
// rectangle's screen-aligned bounds.

#include "engine/scene/Component.h"

namespace vistrel {

class Mask final : public Component {
public:
    using Component::Component;
};

} // namespace vistrel
