#pragma once
// The localization system's answer to LocalizationCommands through the command facade.
// It only forwards; the texts, fonts and languages are the system's.

#include "framework/analytics/Subsystem.h"

namespace vistrel {

class LocalizationSystem;

class LocalizationSubsystem final : public Subsystem {
public:
    explicit LocalizationSubsystem(LocalizationSystem& system)
        : _system(system)
    {
    }

    void AddSupportedCommandGroups() override;
    // Parameters of another shape are a wiring mistake: std::invalid_argument.
    std::any ExecuteCommand(const Command& command, const std::any& parameters) override;

private:
    LocalizationSystem& _system;
};

} // namespace vistrel
