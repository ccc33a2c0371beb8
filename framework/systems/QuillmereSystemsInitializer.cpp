#include "framework/systems/QuillmereSystemsInitializer.h"

#include "framework/analytics/CustomAnalyticsShortcuts.h"
#include "framework/analytics/Facade.h"
#include "framework/logging/ChannelLogger.h"
#include "framework/systems/InitializerEvents.h"
#include "framework/systems/SubsystemCreator.h"

#include <algorithm>

namespace vistrel {

QuillmereSystemsInitializer::QuillmereSystemsInitializer(SystemContext& context)
{
    context.onForcedInit = &QuillmereSystemsInitializer::ReportForcedInit;
}

void QuillmereSystemsInitializer::ReportForcedInit(const std::string& system, double time)
{
    SystemsLogger::Warn(system + " did not report ready and was forced ready");
    CustomAnalyticsShortcuts::LogEvent(
        "system_force_init", {Parameter("system", system), Parameter("time", time)});
}

void QuillmereSystemsInitializer::Enable()
{
    if (_whenToInitialize)
        _trigger = _whenToInitialize->Subscribe([this] { Init(); });
}

void QuillmereSystemsInitializer::Disable()
{
    _trigger.Unsubscribe();
}

void QuillmereSystemsInitializer::ResetSystems()
{
    _readyHandlers.clear();
    _sequence.Reset();
    _allSystemsInitialized = false;
}

void QuillmereSystemsInitializer::Init()
{
    ResetSystems();
    auto& entries = _sequence.systemsToInitialize;
    _readyHandlers.resize(entries.size());
    _leftToCallInitialize.clear();
    for (const auto& entry : entries)
        if (entry.system)
            _leftToCallInitialize.push_back(entry.system);

    if (ensureMainThreadDispatcher)
        ensureMainThreadDispatcher();
    Facade::Instance();
    CreateSubsystems();

    HandleSync();
    // An empty sequence has nobody to report ready, yet start-up is done.
    if (!_allSystemsInitialized
        && std::ranges::all_of(entries, [](const SystemData& entry) { return !entry.system; }))
        OnSystemReady(entries.size());
}

void QuillmereSystemsInitializer::CreateSubsystems()
{
    // Once per run: a second Init after ResetSystems finds them in the facade already.
    if (_subsystemsCreated)
        return;
    _subsystemsCreated = true;
    Facade& facade = Facade::Instance();
    for (const auto* list : {&_mockSubsystemSequence, &_subsystemSequence})
        for (const auto& create : *list)
            facade.AddSystem(create ? create() : nullptr);
}

// A pass starts every entry whose dependencies were ready when the pass began. A system
// that becomes ready during the pass (inside its own Initialize) asks for another pass,
// which starts its dependants after everything this pass started.
void QuillmereSystemsInitializer::HandleSync()
{
    if (_passRunning) {
        _replay = true;
        return;
    }
    // Whatever escapes a pass, the flag must not stay set: every later pass would only
    // ask for a replay that never comes, and start-up would stall without a word.
    struct PassRunning {
        bool& flag;
        explicit PassRunning(bool& running)
            : flag(running)
        {
            flag = true;
        }
        ~PassRunning() { flag = false; }
        PassRunning(const PassRunning&) = delete;
        PassRunning& operator=(const PassRunning&) = delete;
    };
    do {
        PassRunning running(_passRunning);
        _replay = false;
        auto& entries = _sequence.systemsToInitialize;
        std::vector<size_t> startable;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].initCalled || !entries[i].system)
                continue;
            if (DependenciesReady(*entries[i].system))
                startable.push_back(i);
        }
        for (size_t i : startable)
            Start(i);
    } while (_replay);
}

bool QuillmereSystemsInitializer::DependenciesReady(const QuillmereSystem& system) const
{
    return std::ranges::all_of(system.dependencies, [](const DependentSystem& dependency) {
        return !dependency.system || dependency.system->Initialized();
    });
}

void QuillmereSystemsInitializer::Start(size_t entry)
{
    SystemData& data = _sequence.systemsToInitialize[entry];
    data.initCalled = true;
    _readyHandlers[entry]
        = data.system->onSystemInitialized.Subscribe([this, entry] { OnSystemReady(entry); });
    std::erase(_leftToCallInitialize, data.system);
    QuillmereSystem& system = *data.system;
    SystemsLogger::Debug("Initialize " + system.Name());
    // A system whose Initialize throws will never report ready on its own: it is forced
    // ready at once, as its fail-safe would do later (or never, with none), so the
    // systems after it still start.
    bool failed = true;
    try {
        system.Initialize();
        failed = false;
    } catch (const std::exception& error) {
        SystemsLogger::Exception(error, system.Name() + " failed to initialize");
    } catch (...) {
        SystemsLogger::Error(system.Name() + " failed to initialize (an unknown exception)");
    }
    if (failed)
        system.ForceInitialize();
}

// `entry` is past the end when no single system is reporting.
void QuillmereSystemsInitializer::OnSystemReady(size_t entry)
{
    auto& entries = _sequence.systemsToInitialize;
    if (entry < entries.size()) {
        _readyHandlers[entry].Unsubscribe();
        QuillmereSystem* system = entries[entry].system;
        SystemsLogger::Debug(system->Name() + " ready");
        auto* creator = dynamic_cast<SubsystemCreator*>(system);
        if (creator && std::ranges::find(_creatorsAsked, system) == _creatorsAsked.end()) {
            _creatorsAsked.push_back(system);
            Facade::Instance().AddSystem(creator->CreateSubsystem());
        }
    }

    bool allReady = std::ranges::all_of(
        entries, [](const SystemData& data) { return !data.system || data.system->Initialized(); });
    if (allReady) {
        if (_allSystemsInitialized)
            return;
        _allSystemsInitialized = true;
        SystemsLogger::Info("All systems initialized");
        if (_onAllSystemsHandled)
            _onAllSystemsHandled->Invoke();
        Facade::Instance().Notify(InitializerEvents::AllSystemsInitialized);
        return;
    }
    HandleSync();
}

} // namespace vistrel
