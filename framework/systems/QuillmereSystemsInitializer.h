#pragma once
// Starts the framework systems at launch: in the configured order, each one only once
// the systems it depends on are ready, waiting for each to report ready (perhaps frames
// later). When all are, it raises onAllSystemsHandled and the facade's
// AllSystemsInitialized. It also creates the facade's subsystems, and routes the
// systems' fail-safe reports to analytics as "system_force_init". A system whose
// Initialize throws is logged by name and forced ready at once, reported the same way.
// It is not a scheduler: nothing here waits on time except the systems' own fail-safes.
//
//     QuillmereSystemsInitializer initializer(context);
//     initializer._sequence.systemsToInitialize = {{&storage}, {&ui}, {&remoteConfig}};
//     initializer._subsystemSequence = {[] { return std::make_unique<MySubsystem>(); }};
//     initializer._whenToInitialize = &startEvent;
//     initializer._onAllSystemsHandled = &allHandled;
//     initializer.Enable();
//     startEvent.Invoke();

#include "framework/analytics/Subsystem.h"
#include "framework/events/SimpleEvent.h"
#include "framework/systems/InitSequence.h"
#include "framework/systems/QuillmereSystem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vistrel {

class QuillmereSystemsInitializer {
public:
    using SubsystemFactory = std::function<std::unique_ptr<Subsystem>()>;

    // Points the context's onForcedInit at ReportForcedInit.
    explicit QuillmereSystemsInitializer(SystemContext& context);
    QuillmereSystemsInitializer(const QuillmereSystemsInitializer&) = delete;
    QuillmereSystemsInitializer& operator=(const QuillmereSystemsInitializer&) = delete;

    // Listens to / stops listening to _whenToInitialize.
    void Enable();
    void Disable();

    void Init();
    // Every system back to not started; nothing starts again until Init.
    void ResetSystems();

    bool AllSystemsInitialized() const { return _allSystemsInitialized; }
    // Systems whose Initialize has not been called yet, in sequence order.
    const std::vector<QuillmereSystem*>& LeftToCallInitialize() const
    {
        return _leftToCallInitialize;
    }

    // The analytics report of a forced start: "system_force_init" with "system" (text)
    // and "time" (seconds, double).
    static void ReportForcedInit(const std::string& system, double time);

    // --- Set in the project configuration ---
    // Subsystems created at the first Init, test stand-ins first. A factory may give
    // null, which takes an empty place in the facade.
    std::vector<SubsystemFactory> _mockSubsystemSequence;
    std::vector<SubsystemFactory> _subsystemSequence;
    InitSequence _sequence;
    SimpleEvent* _whenToInitialize = nullptr;
    SimpleEvent* _onAllSystemsHandled = nullptr;
    // Makes sure the main-thread dispatcher runs before any system starts.
    std::function<void()> ensureMainThreadDispatcher;

private:
    void CreateSubsystems();
    void HandleSync();
    bool DependenciesReady(const QuillmereSystem& system) const;
    void Start(size_t entry);
    void OnSystemReady(size_t entry);

    bool _allSystemsInitialized = false;
    bool _subsystemsCreated = false;
    bool _passRunning = false;
    bool _replay = false;
    std::vector<QuillmereSystem*> _leftToCallInitialize;
    std::vector<Subscription> _readyHandlers;
    std::vector<const QuillmereSystem*> _creatorsAsked;
    Subscription _trigger;
};

} // namespace vistrel
