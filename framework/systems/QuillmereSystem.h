#pragma once
// A framework system: a long-lived object owning one service (storage, screens,
// localization, ...). The start-up sequence calls Initialize() once its dependencies
// are ready; the system calls MarkInitialized() when its own work is done, perhaps
// frames later. With the fail-safe on, a system that never reports ready is forced
// ready after forceInitTime seconds of the machine's time and the forced start is
// reported.
//
//     class StorageSystem : public QuillmereSystem {
//         void Initialize() override { QuillmereSystem::Initialize(); LoadAll(); MarkInitialized();
//         }
//     };

#include "engine/core/CallbackList.h"
#include "engine/core/Clock.h"
#include "engine/core/Scheduler.h"

#include <functional>
#include <string>
#include <vector>

namespace vistrel {

class BuiltInResources;
class QuillmereSystem;

// What every system may use. Owned by the program for the whole run.
struct SystemContext {
    Clock& clock;
    Scheduler& scheduler;
    const BuiltInResources& resources;
    // Told when a fail-safe forced a system ready: its name and the seconds it took.
    std::function<void(const std::string& system, double time)> onForcedInit;
};

struct DependentSystem {
    // Empty counts as ready.
    QuillmereSystem* system = nullptr;
};

class QuillmereSystem {
public:
    QuillmereSystem(std::string name, SystemContext& context);
    virtual ~QuillmereSystem() = default;
    QuillmereSystem(const QuillmereSystem&) = delete;
    QuillmereSystem& operator=(const QuillmereSystem&) = delete;

    const std::string& Name() const { return _name; }

    virtual bool Initialized() const { return _initialized; }
    // Called by the start-up sequence only. Overrides call this first.
    virtual void Initialize();
    // Back to not ready, as at the start of the run.
    virtual void Reset();
    virtual bool HasLateInitialization() const { return false; }
    void MarkInitialized();
    // What the fail-safe does when its time is up, done now: ready, flagged as forced and
    // reported. For a system that can no longer report ready itself (its Initialize
    // threw); nothing happens when it is ready already.
    void ForceInitialize();

    std::vector<DependentSystem> dependencies;
    CallbackList<> onSystemInitialized;
    CallbackList<> onSystemLateInitialized;

    // Set in the project configuration.
    bool _useFailsafe = false;
    float _forceInitTime = 10;

    float InitializationTime() const { return _initializationTime; }
    int InitializationFrames() const { return _initializationFrames; }
    bool WasForceInit() const { return _wasForceInit; }

protected:
    SystemContext& Context() { return _context; }

private:
    std::string _name;
    SystemContext& _context;
    float _initializationTime = 0;
    int _initializationFrames = 0;
    bool _wasForceInit = false;
    float _initStartTime = 0;
    int64_t _initStartFrame = 0;
    bool _initialized = false;
    ScheduleHandle _failsafe;
};

} // namespace vistrel
