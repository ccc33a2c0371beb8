/*
 * Routes commands to subsystems by group and events to subscribers by identity. AddSystem links a
 * subsystem to its groups; Execute then calls the linked ones directly, while Lazy parks work in
 * _pending until a subsystem for the group arrives. Notify calls an event's subscribers and
 * records the value in a history that AddSubscriber can replay. Commands, groups and events are
 * keyed by address, so they must outlive their use here.
 */
#include "framework/analytics/Facade.h"

#include "framework/logging/ChannelLogger.h"

#include <algorithm>

namespace vistrel {

namespace {

// Shared by Instance and ResetInstance; a function-local static is built on first use, whatever
// the order of static initialization.
std::unique_ptr<Facade>& InstanceSlot()
{
    static std::unique_ptr<Facade> instance;
    return instance;
}

} // namespace

Facade::~Facade()
{
    // Dispose runs in order of registration while the subsystems all still exist, since _systems
    // is destroyed only after this body. AddSystem stores null entries too, hence the check.
    for (auto& system : _systems)
        if (system)
            system->Dispose();
}

Facade& Facade::Instance()
{
    auto& slot = InstanceSlot();
    if (!slot)
        slot = std::make_unique<Facade>();
    return *slot;
}

void Facade::ResetInstance()
{
    // Build the new one first: a disposing subsystem may still send a last command.
    auto old = std::exchange(InstanceSlot(), std::make_unique<Facade>());
    // Instance() already returns the replacement here, which starts without subsystems, so a last
    // command that requires no receiver is simply dropped.
    old.reset();
}

// === Subsystems ===

void Facade::AddSystem(std::unique_ptr<Subsystem> subsystem)
{
    Subsystem* added = subsystem.get();
    // Has to come before the linking loop below, which reads the groups from Commands.
    if (added)
        added->AddSupportedCommandGroups();
    _systems.push_back(std::move(subsystem));
    if (!added)
        return;
    for (const CommandGroup* group : added->Commands)
        _commandsLinker[group].push_back(added);
    // Already linked at this point, so a command the subsystem sends to its own group while
    // initializing reaches it.
    added->Initialize();
    SystemAdded.Invoke(*added);

    // Commands that were waiting for this group run now, in the order they were sent.
    std::vector<PendingCommand> ready;
    // Taken out of _pending before any of them runs, because a deferred command may itself call
    // Lazy and grow that list.
    std::erase_if(_pending, [&](PendingCommand& pending) {
        if (!added->Supports(*pending.group))
            return false;
        ready.push_back(std::move(pending));
        return true;
    });
    for (auto& pending : ready)
        RunGuarded(pending.run, pending.onError);
}

const std::vector<Subsystem*>& Facade::SubsystemsFor(const CommandGroup& group) const
{
    // Static, so the reference returned for an unknown group stays valid.
    static const std::vector<Subsystem*> none;
    auto found = _commandsLinker.find(&group);
    return found == _commandsLinker.end() ? none : found->second;
}

Subsystem& Facade::FirstFor(const Command& command) const
{
    const auto& subsystems = SubsystemsFor(command.Group());
    if (subsystems.empty())
        throw CommandHasNoHandler(command);
    // The subsystem registered earliest for the group wins.
    return *subsystems.front();
}

// === Commands ===

void Facade::Execute(const Command& command, CommandParameters parameters, bool requireReceiver)
{
    // A copy: a subsystem may register another one while it handles the command.
    std::vector<Subsystem*> subsystems = SubsystemsFor(command.Group());
    if (subsystems.empty()) {
        if (requireReceiver)
            throw CommandHasNoHandler(command);
        return;
    }
    // Runs in order of registration; an exception skips the remaining subsystems and reaches the
    // caller.
    for (Subsystem* subsystem : subsystems)
        subsystem->ExecuteCommand(command, parameters.value);
}

void Facade::ExecuteLazy(const Command& command, CommandParameters parameters,
    std::function<void()> callback, ErrorCallback onError)
{
    // Commands cannot be copied, so the deferred call keeps a pointer, and the command must live
    // until it runs.
    const Command* sent = &command;
    Lazy(
        command,
        [this, sent, parameters = std::move(parameters), callback = std::move(callback)] {
            Execute(*sent, parameters);
            // Reached only when Execute did not throw; otherwise RunGuarded reports the error and
            // the callback is skipped.
            if (callback)
                callback();
        },
        std::move(onError));
}

void Facade::Lazy(const Command& command, std::function<void()> run, ErrorCallback onError)
{
    if (SubsystemsFor(command.Group()).empty()) {
        _pending.push_back({&command.Group(), std::move(run), std::move(onError)});
        return;
    }
    RunGuarded(run, onError);
}

void Facade::RunGuarded(const std::function<void()>& run, const ErrorCallback& onError)
{
    try {
        run();
    } catch (const std::exception& error) {
        // A given onError replaces the log entry. Catching here also lets AddSystem go on to the
        // next waiting command.
        if (onError)
            onError(error);
        else
            SystemsLogger::Exception(error, "A deferred command failed");
    }
}

// === Events ===

void Facade::AddSubscriber(const Event& event, std::function<void()> callback, const void* holder,
    bool singleUse, bool history)
{
    AddSubscriber(
        event, [callback = std::move(callback)](const std::any&) { callback(); }, holder, singleUse,
        history);
}

void Facade::AddSubscriber(
    const Event& event, EventCallback callback, const void* holder, bool singleUse, bool history)
{
    const auto& past = History(event);
    // With values 1, 2 and 3 in the history, a single-use subscriber hears only 3 and is never
    // stored, while a lasting one hears 1, 2, 3 and then stays subscribed.
    if (history && singleUse && !past.empty()) {
        callback(past.back());
        return;
    }
    if (history && !singleUse) {
        // A copy: the callback may notify this very event.
        std::vector<std::any> replay = past;
        for (const auto& value : replay)
            callback(value);
    }
    Observer& observer = _eventsLinker[&event];
    Subscriber subscriber{++_nextSubscriberId, std::move(callback), holder, singleUse};
    // During a notification the subscriber waits in toAdd, so nested notifications of this event
    // skip it too; it joins when the next outermost one starts.
    if (observer.notifying)
        observer.toAdd.push_back(std::move(subscriber));
    else
        observer.subscribers.push_back(std::move(subscriber));
}

void Facade::RemoveSubscribers(const Event& event, const void* holder)
{
    auto found = _eventsLinker.find(&event);
    if (found == _eventsLinker.end())
        return;
    Observer& observer = found->second;
    if (observer.notifying) {
        // Only the holder is noted; ApplyPending does the removal later.
        observer.toRemove.push_back(holder);
        return;
    }
    std::erase_if(observer.subscribers, [&](const Subscriber& s) { return s.holder == holder; });
    // toAdd can still be filled when nothing is notifying, because Notify applies it on entry and
    // not on exit.
    std::erase_if(observer.toAdd, [&](const Subscriber& s) { return s.holder == holder; });
}

void Facade::ApplyPending(Observer& observer)
{
    // Removals first: they were asked for before anything added later by that party.
    for (const void* holder : observer.toRemove) {
        std::erase_if(
            observer.subscribers, [&](const Subscriber& s) { return s.holder == holder; });
    }
    observer.toRemove.clear();
    for (auto& subscriber : observer.toAdd)
        observer.subscribers.push_back(std::move(subscriber));
    observer.toAdd.clear();
}

void Facade::Notify(const Event& event, std::any value)
{
    Observer& observer = _eventsLinker[&event];
    // Only the outermost notification applies waiting changes; `notifying` counts the nesting
    // depth.
    if (!observer.notifying)
        ApplyPending(observer);
    ++observer.notifying;

    // Called from a snapshot, so a nested notification of the same event cannot
    // disturb this one.
    const std::vector<Subscriber> called = observer.subscribers;
    std::exception_ptr failure;
    size_t reached = 0;
    for (; reached < called.size(); ++reached) {
        try {
            called[reached].callback(value);
        } catch (const std::exception& error) {
            SystemsLogger::Exception(error, "A subscriber of " + event.ToString() + " failed");
            failure = std::current_exception();
            // Counts the failing subscriber as reached. If the second of four throws, reached
            // becomes 2: the first two lose a single-use subscription, the last two keep theirs
            // for the next notification.
            ++reached;
            break;
        }
    }
    for (size_t i = 0; i < reached; ++i) {
        if (!called[i].singleUse)
            continue;
        // Matched by id because positions in the live list may differ from the snapshot, and a
        // nested notification may already have removed this one.
        std::erase_if(
            observer.subscribers, [&](const Subscriber& s) { return s.id == called[i].id; });
    }
    --observer.notifying;
    // Recorded even when a subscriber failed, so later subscribers can still replay the event; the
    // rethrow waits until this bookkeeping is done.
    _eventsHistory[&event].push_back(std::move(value));
    if (failure)
        std::rethrow_exception(failure);
}

// Returns a reference into the stored history, which Notify appends to, so copy it before running
// callbacks over it.
const std::vector<std::any>& Facade::History(const Event& event) const
{
    static const std::vector<std::any> none;
    auto found = _eventsHistory.find(&event);
    return found == _eventsHistory.end() ? none : found->second;
}

} // namespace vistrel
