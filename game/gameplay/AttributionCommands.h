#pragma once
// The attribution service's command group: marketing milestones (a level reached) are
// tracked by name through the command facade. With no attribution client registered
// nothing happens.

#include "framework/analytics/Command.h"

#include <string>

namespace vistrel {

struct AttributionCommands {
    static constexpr CommandGroup Group{"AttributionCommands"};
    // Carries the event name as a std::string ("level_10").
    static constexpr Command TrackEvent{Group, "TrackEvent"};

    using EventName = std::string;
};

} // namespace vistrel
