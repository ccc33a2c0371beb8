#pragma once
// The start-up sequence's facade events. Subscribe with history to hear about it even
// after the fact.

#include "framework/analytics/Event.h"

namespace vistrel {

struct InitializerEvents {
    static constexpr EventGroup Group{"InitializerEvents"};
    static constexpr Event AllSystemsInitialized{Group, "AllSystemsInitialized"};
};

} // namespace vistrel
