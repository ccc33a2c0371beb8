#pragma once
// The one-value event assets the project configuration uses.

#include "framework/events/EventAsset.h"

#include <string>

namespace vistrel {

class BoolEvent final : public GenericEvent<bool> { };
class IntEvent final : public GenericEvent<int> { };
class FloatEvent final : public GenericEvent<float> { };
class StringEvent final : public GenericEvent<std::string> { };

} // namespace vistrel
