#pragma once
// Overrides what layout groups read from a node: its preferred size (a negative value
// keeps the node's own), how much of the leftover space it takes (flexible), or that it
// is left out of the layout altogether.

#include "engine/scene/Component.h"

namespace vistrel {

class LayoutElement final : public Component {
public:
    using Component::Component;

    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = 0;
    float flexibleHeight = 0;
    bool ignoreLayout = false;
};

} // namespace vistrel
