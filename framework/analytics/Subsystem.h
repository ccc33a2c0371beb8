#pragma once
// A service registered with the command facade: it names the command groups it answers
// and then handles every command of those groups. A command of a supported group that
// it does not implement throws CommandNotSupported.
//
//     class ConnectivitySubsystem : public Subsystem {
//         void AddSupportedCommandGroups() override { AddCommandGroup<ConnectivityCommands>(); }
//         std::any ExecuteCommand(const Command& command, const std::any&) override
//         {
//             if (command == ConnectivityCommands::HasInternet) return _reachable;
//             throw CommandNotSupported(command);
//         }
//     };

#include "framework/analytics/Command.h"
#include "framework/analytics/Event.h"

#include <any>
#include <vector>

namespace vistrel {

class Subsystem {
public:
    Subsystem() = default;
    virtual ~Subsystem() = default;
    Subsystem(const Subsystem&) = delete;
    Subsystem& operator=(const Subsystem&) = delete;

    // Fills Events and Commands; the facade calls it when the subsystem is added.
    virtual void AddSupportedCommandGroups() = 0;
    // Called once the subsystem is registered, and before the facade lets it go.
    virtual void Initialize() { }
    virtual void Dispose() { }
    virtual std::any ExecuteCommand(const Command& command, const std::any& parameters) = 0;

    bool Supports(const CommandGroup& group) const;

    std::vector<const EventGroup*> Events;
    std::vector<const CommandGroup*> Commands;

protected:
    template <typename G> void AddCommandGroup() { Commands.push_back(&G::Group); }
    template <typename G> void AddEventGroup() { Events.push_back(&G::Group); }
};

} // namespace vistrel
