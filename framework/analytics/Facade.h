#pragma once
// The command facade: game code and framework systems ask for services by command
// instead of calling each other. Subsystems register for command groups; a broadcast
// reaches every subsystem of the group, a query is answered by the first registered.
// It also carries facade events, which remember their past notifications so a late
// subscriber can catch up. One instance for the run; main thread only, no locks.
//
//     Facade& facade = Facade::Instance();
//     facade.AddSystem(std::make_unique<ConnectivitySubsystem>());
//     bool online = facade.Execute<bool>(ConnectivityCommands::HasInternet);
//     facade.Execute(CustomAnalyticsCommands::LogEvent, std::string("level_won"), false);
//     facade.AddSubscriber(InitializerEvents::AllSystemsInitialized, [&] { Go(); }, this,
//         /*singleUse*/ true, /*history*/ true);
//
// A query nobody answers throws CommandHasNoHandler (ExecuteWithDefault does not); an
// answer of the wrong type throws CommandReturnTypeInvalid.

#include "engine/core/CallbackList.h"
#include "framework/analytics/Command.h"
#include "framework/analytics/Event.h"
#include "framework/analytics/FacadeErrors.h"
#include "framework/analytics/Subsystem.h"

#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vistrel {

class Facade {
public:
    using ErrorCallback = std::function<void(const std::exception&)>;
    using EventCallback = std::function<void(const std::any& value)>;

    Facade() = default;
    ~Facade();
    Facade(const Facade&) = delete;
    Facade& operator=(const Facade&) = delete;

    // The run's facade, created on first use.
    static Facade& Instance();
    // Replaces it with an empty one; the old one's subsystems are disposed. References to
    // the old instance must not be used afterwards.
    static void ResetInstance();

    // --- Subsystems ---
    // A null subsystem takes a place in Systems and answers nothing.
    void AddSystem(std::unique_ptr<Subsystem> subsystem);
    const std::vector<std::unique_ptr<Subsystem>>& Systems() const { return _systems; }
    // The subsystems of a group, in registration order.
    const std::vector<Subsystem*>& SubsystemsFor(const CommandGroup& group) const;
    CallbackList<Subsystem&> SystemAdded;

    // --- Commands ---
    void Execute(
        const Command& command, CommandParameters parameters = {}, bool requireReceiver = true);
    template <typename T> T Execute(const Command& command, CommandParameters parameters = {})
    {
        return ExecuteOn<T>(command, std::move(parameters), FirstFor(command));
    }
    template <typename T>
    T ExecuteWithDefault(const Command& command, T defaultValue, CommandParameters parameters = {})
    {
        if (SubsystemsFor(command.Group()).empty())
            return defaultValue;
        return Execute<T>(command, std::move(parameters));
    }
    template <typename T>
    T ExecuteOn(const Command& command, CommandParameters parameters, Subsystem& subsystem)
    {
        std::any result = subsystem.ExecuteCommand(command, parameters.value);
        if (auto* typed = std::any_cast<T>(&result))
            return std::move(*typed);
        throw CommandReturnTypeInvalid(command, typeid(T), result.type());
    }
    // Broadcasts now if the group has a subsystem, else as soon as one is added; then
    // calls `callback`. A failure goes to `onError` (or the log when there is none).
    void ExecuteLazy(const Command& command, CommandParameters parameters,
        std::function<void()> callback, ErrorCallback onError = {});
    // The query form: `callback` gets the first subsystem's answer.
    template <typename T>
    void ExecuteLazy(const Command& command, CommandParameters parameters,
        std::function<void(T)> callback, ErrorCallback onError = {})
    {
        const Command* sent = &command;
        Lazy(
            command,
            [this, sent, parameters = std::move(parameters), callback = std::move(callback)] {
                T result = Execute<T>(*sent, parameters);
                if (callback)
                    callback(std::move(result));
            },
            std::move(onError));
    }

    // --- Events ---
    // `holder` names the subscribing party for RemoveSubscribers. With `history` the
    // callback first hears every past notification; with `singleUse` it hears one
    // notification only (a past one, if there is any and `history` is set).
    void AddSubscriber(const Event& event, EventCallback callback, const void* holder,
        bool singleUse = false, bool history = false);
    void AddSubscriber(const Event& event, std::function<void()> callback, const void* holder,
        bool singleUse = false, bool history = false);
    void RemoveSubscribers(const Event& event, const void* holder);
    // Calls the subscribers in order, then records the notification. Changes made by a
    // subscriber take effect at the next notification. A subscriber's exception ends the
    // round: it is logged, the notification is still recorded, and it is rethrown here.
    void Notify(const Event& event, std::any value = {});
    // Past notifications' values (empty for events without a value).
    const std::vector<std::any>& History(const Event& event) const;

private:
    struct Subscriber {
        uint64_t id;
        EventCallback callback;
        const void* holder;
        bool singleUse;
    };
    struct Observer {
        std::vector<Subscriber> subscribers;
        std::vector<Subscriber> toAdd;
        std::vector<const void*> toRemove;
        int notifying = 0;
    };
    struct PendingCommand {
        const CommandGroup* group;
        std::function<void()> run;
        ErrorCallback onError;
    };

    Subsystem& FirstFor(const Command& command) const;
    void Lazy(const Command& command, std::function<void()> run, ErrorCallback onError);
    static void RunGuarded(const std::function<void()>& run, const ErrorCallback& onError);
    void ApplyPending(Observer& observer);

    std::vector<std::unique_ptr<Subsystem>> _systems;
    std::map<const CommandGroup*, std::vector<Subsystem*>> _commandsLinker;
    std::map<const Event*, Observer> _eventsLinker;
    std::map<const Event*, std::vector<std::any>> _eventsHistory;
    std::vector<PendingCommand> _pending;
    uint64_t _nextSubscriberId = 0;
};

} // namespace vistrel
