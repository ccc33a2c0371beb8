#pragma once
// A canvas's input receiver: on the node of a canvas, disabling it makes that whole
// layer take no pointer hits (taps go to the layers beneath) while it still draws.

#include "engine/scene/Component.h"

namespace vistrel {

class GraphicRaycaster final : public Component {
public:
    using Component::Component;
};

} // namespace vistrel
