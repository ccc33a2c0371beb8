#pragma once
// A system that offers its service through the command facade: once it is ready, the
// start-up sequence asks it for its subsystem and registers that with the facade.

#include "framework/analytics/Subsystem.h"

#include <memory>

namespace vistrel {

class SubsystemCreator {
public:
    virtual ~SubsystemCreator() = default;
    virtual std::unique_ptr<Subsystem> CreateSubsystem() = 0;
};

} // namespace vistrel
