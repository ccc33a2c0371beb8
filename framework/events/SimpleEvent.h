#pragma once
// An event asset that carries nothing: "it happened" (start the systems, close the
// popup, all systems handled).

#include "framework/events/EventAsset.h"

namespace vistrel {

class SimpleEvent final : public EventAsset<> { };

} // namespace vistrel
