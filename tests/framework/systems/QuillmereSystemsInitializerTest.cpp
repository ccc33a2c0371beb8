/*
 * Drives the initializer with scripted systems on a stepped clock and compares a journal of timed
 * lines with the order expected. Init() creates the subsystems and starts each system whose
 * dependencies are ready; a system that becomes ready later sets off another pass, and the end is
 * told through an event and the Facade. Systems, the analytics sink and the "all" listener write
 * into one journal, so the order between them is checked as well. The Facade is shared by the
 * whole process, so it is reset around the tests and before each case of the table.
 */
#include "framework/systems/QuillmereSystemsInitializer.h"

#include "framework/analytics/AnalyticsFileSink.h"
#include "framework/analytics/Facade.h"
#include "framework/analytics/QuillmereAnalyticsSubsystem.h"
#include "framework/logging/ChannelLogger.h"
#include "framework/systems/BuiltInResources.h"
#include "framework/systems/InitializerEvents.h"
#include "framework/systems/SubsystemCreator.h"

#include "engine/io/TempFolder.h"
#include "engine/platform/PlatformLog.h"

#include "support/FrameStepper.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

using namespace vistrel;

namespace {

using Journal = std::vector<std::string>;

// Reports ready inside Initialize (0), a number of seconds later (> 0) or never (< 0),
// and writes what happens to it into the journal with the time it happened. With
// `throws`, its Initialize fails once it has started.
class ScriptedSystem : public QuillmereSystem {
public:
    // The journal is held by reference and has to outlive the system.
    ScriptedSystem(std::string name, SystemContext& context, Journal& journal, double readyAfter)
        : QuillmereSystem(std::move(name), context)
        , _journal(journal)
        , _readyAfter(readyAfter)
    {
        // The line comes from the event and not from the code below, so a system that is forced
        // ready writes the same "ready" line as one that gets there by itself.
        _told = onSystemInitialized.Subscribe([this] { Write("ready " + Name()); });
    }
    void Initialize() override
    {
        // The base comes first, so the system has really started, fail-safe included, by the time
        // the throw below can happen.
        QuillmereSystem::Initialize();
        Write("start " + Name());
        // A throw leaves before `_readyAfter` is looked at, so a throwing system never marks
        // itself ready, not even with 0. Its "ready" line then shows that the initializer forced
        // it.
        if (throws)
            throw std::runtime_error("settings file is damaged");
        if (_readyAfter == 0)
            MarkInitialized();
        else if (_readyAfter > 0)
            _later = Context().scheduler.After(_readyAfter, [this] { MarkInitialized(); });
    }
    void Reset() override
    {
        QuillmereSystem::Reset();
        // Without this, a ready that was scheduled before the reset would still arrive and mark a
        // system that has not been started again.
        _later.Cancel();
    }
    void Write(const std::string& what)
    {
        // One decimal hides the length of a frame: a ready due at 2 s that lands one frame late,
        // at about 2.02, still reads "2.0".
        _journal.push_back(fmt::format("{:.1f} {}", Context().clock.RealTimeSinceStart(), what));
    }

    bool throws = false;

private:
    Journal& _journal;
    double _readyAfter;
    Subscription _told;
    ScheduleHandle _later;
};

// Offers a weather forecast through the facade once it is ready.
struct ForecastCommands {
    static constexpr CommandGroup Group{"WeatherCommands"};
    static constexpr Command Forecast{Group, "Forecast"};
};

class Forecaster : public Subsystem {
public:
    explicit Forecaster(std::string answer)
        : _answer(std::move(answer))
    {
    }
    void AddSupportedCommandGroups() override { AddCommandGroup<ForecastCommands>(); }
    // Answers whatever command it is given. The std::any holds a std::string, so callers have to
    // ask for exactly that type, as Execute<std::string> does.
    std::any ExecuteCommand(const Command&, const std::any&) override { return _answer; }

private:
    std::string _answer;
};

// Both a system and a creator: once it is ready, the initializer adds the subsystem it creates to
// the Facade. The inherited constructor lets Add() build it like any other scripted system.
class WeatherSystem : public ScriptedSystem, public SubsystemCreator {
public:
    using ScriptedSystem::ScriptedSystem;
    std::unique_ptr<Subsystem> CreateSubsystem() override
    {
        return std::make_unique<Forecaster>("sunny");
    }
};

class AnalyticsJournal : public AnalyticsSink {
public:
    AnalyticsJournal(Journal& journal, Clock& clock)
        : _journal(journal)
        , _clock(clock)
    {
    }
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override
    {
        std::string line = fmt::format("{:.1f} analytics {}", _clock.RealTimeSinceStart(), name);
        // Numbers are cut to one decimal like the journal's times, so a forced start at 5 s gives
        // "5.0 analytics system_force_init system=A time=5.0" even if it lands a frame late.
        for (const auto& parameter : parameters) {
            if (auto* number = std::get_if<double>(&parameter.parameterValue))
                line += fmt::format(" {}={:.1f}", parameter.parameterName, *number);
            else
                line += " " + parameter.parameterName + "=" + parameter.ValueText();
        }
        _journal.push_back(line);
    }
    void SetUserProperty(const std::string&, const std::string&) override { }
    void LogException(const std::exception&, const std::string&) override { }

private:
    Journal& _journal;
    Clock& _clock;
};

class InitializerTest : public ::testing::Test {
protected:
    InitializerTest()
        : resources(std::filesystem::temp_directory_path() / "vistrel-no-config")
        , context{frames.clock, frames.scheduler, resources, {}}
        , initializer(context)
    {
        // Subsystems and past notifications live in the shared Facade. Left over from another
        // test, they would upset the counts taken here.
        Facade::ResetInstance();
        initializer._onAllSystemsHandled = &allHandled;
        _all = allHandled.Subscribe([this] {
            journal.push_back(fmt::format("{:.1f} all", frames.clock.RealTimeSinceStart()));
        });
    }
    ~InitializerTest() override { Facade::ResetInstance(); }

    // Systems start in the order of the Add() calls, as far as their dependencies allow. Names
    // must differ within a test: a second system of the same name would destroy the first in the
    // map while the sequence still points to it.
    template <typename T = ScriptedSystem> T& Add(const std::string& name, double readyAfter)
    {
        auto system = std::make_unique<T>(name, context, journal, readyAfter);
        T& added = *system;
        systems[name] = std::move(system);
        initializer._sequence.systemsToInitialize.push_back({&added});
        return added;
    }
    static size_t FacadeAllNotifications()
    {
        return Facade::Instance().History(InitializerEvents::AllSystemsInitialized).size();
    }

    vistrel::testing::FrameStepper frames;
    BuiltInResources resources;
    SystemContext context;
    QuillmereSystemsInitializer initializer;
    SimpleEvent allHandled;
    Journal journal;
    std::map<std::string, std::unique_ptr<QuillmereSystem>> systems;

private:
    Subscription _all;
};

} // namespace

TEST(InitializerSequenceTest, SystemsStartInOrderOnceTheirDependenciesAreReady)
{
    // What one system of a case is built from. A `failsafe` of 0 leaves the fail-safe off, and
    // `throws` makes Initialize() fail after its start.
    struct Plan {
        std::string name;
        double readyAfter;
        // Names of systems this one waits for; "" is an empty dependency entry.
        std::vector<std::string> dependsOn = {};
        float failsafe = 0;
        bool throws = false;
    };
    struct Case {
        std::string title;
        std::vector<Plan> systems;
        Journal expected;
    };
    // In the first case B is passed over while C starts, and gets its turn in the next pass. The
    // place of the analytics line differs on purpose: when a fail-safe fires, marking A ready runs
    // the dependants through to "all" before the report is logged, while a throw is handled inside
    // a running pass, so its report comes before C and B start.
    const Case cases[] = {
        {"ready at once: a dependant starts in the pass after",
            {{"A", 0}, {"B", 0, {"A"}}, {"C", 0}},
            {"0.0 start A", "0.0 ready A", "0.0 start C", "0.0 ready C", "0.0 start B",
                "0.0 ready B", "0.0 all"}},
        {"ready two seconds later: the dependant starts then", {{"A", 2}, {"B", 0, {"A"}}},
            {"0.0 start A", "2.0 ready A", "2.0 start B", "2.0 ready B", "2.0 all"}},
        {"never ready, fail-safe at 5 s: forced, reported, dependants start",
            {{"A", -1, {}, 5}, {"B", 0, {"A"}}, {"C", 0}},
            {"0.0 start A", "0.0 start C", "0.0 ready C", "5.0 ready A", "5.0 start B",
                "5.0 ready B", "5.0 all", "5.0 analytics system_force_init system=A time=5.0"}},
        {"an empty dependency entry never blocks", {{"A", 0, {""}}},
            {"0.0 start A", "0.0 ready A", "0.0 all"}},
        {"never ready without a fail-safe blocks its dependants", {{"A", -1}, {"B", 0, {"A"}}},
            {"0.0 start A"}},
        {"a cycle leaves its systems unstarted", {{"A", 0, {"B"}}, {"B", 0, {"A"}}, {"C", 1}},
            {"0.0 start C", "1.0 ready C"}},
        {"an empty sequence is done at once", {}, {"0.0 all"}},
        {"throws from Initialize: forced at once and reported, the others still start",
            {{"A", -1, {}, 0, true}, {"B", 0, {"A"}}, {"C", 0}},
            {"0.0 start A", "0.0 ready A", "0.0 analytics system_force_init system=A time=0.0",
                "0.0 start C", "0.0 ready C", "0.0 start B", "0.0 ready B", "0.0 all"}},
        {"throws although its fail-safe is on: forced now, not when the fail-safe is due",
            {{"A", -1, {}, 5, true}, {"B", 0, {"A"}}},
            {"0.0 start A", "0.0 ready A", "0.0 analytics system_force_init system=A time=0.0",
                "0.0 start B", "0.0 ready B", "0.0 all"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The number of notifications is checked for each case, so one from the case before must
        // not be counted.
        Facade::ResetInstance();
        vistrel::testing::FrameStepper local;
        Journal got;
        BuiltInResources noResources(std::filesystem::temp_directory_path() / "vistrel-no-config");
        // The callback for forced starts is left empty here; a forced start is observed through
        // the analytics line instead.
        SystemContext localContext{local.clock, local.scheduler, noResources, {}};
        QuillmereSystemsInitializer sequence(localContext);
        SimpleEvent done;
        sequence._onAllSystemsHandled = &done;
        auto doneSubscription = done.Subscribe(
            [&] { got.push_back(fmt::format("{:.1f} all", local.clock.RealTimeSinceStart())); });
        // The analytics subsystem writes into the same journal as the systems, which is what makes
        // the place of its line among theirs visible.
        sequence._mockSubsystemSequence.push_back([&] {
            return std::make_unique<QuillmereAnalyticsSubsystem>(
                std::make_unique<AnalyticsJournal>(got, local.clock));
        });

        std::map<std::string, std::unique_ptr<ScriptedSystem>> built;
        for (const auto& plan : c.systems) {
            built[plan.name]
                = std::make_unique<ScriptedSystem>(plan.name, localContext, got, plan.readyAfter);
            built[plan.name]->_useFailsafe = plan.failsafe > 0;
            built[plan.name]->_forceInitTime = plan.failsafe;
            built[plan.name]->throws = plan.throws;
            sequence._sequence.systemsToInitialize.push_back({built[plan.name].get()});
        }
        // A second loop, because a dependency may come later in the list, as in the cycle where A
        // waits for B. A name that is not in the plan would give a null entry too, and so would
        // not block anything.
        for (const auto& plan : c.systems)
            for (const auto& dependency : plan.dependsOn)
                built[plan.name]->dependencies.push_back(
                    {dependency.empty() ? nullptr : built[dependency].get()});

        EXPECT_NO_THROW(sequence.Init());
        // Runs past the 5 s fail-safes, so that a late or repeated force would show up in the
        // journal, and a system expected to stay blocked has had time to start wrongly.
        local.Run(8);
        EXPECT_EQ(got, c.expected);
        // Whether the sequence should finish is taken from the expected journal itself: a line
        // such as "0.0 all" means yes. A case therefore needs no separate flag that could
        // contradict its lines.
        bool allExpected = std::ranges::find_if(c.expected, [](const std::string& line) {
            return line.ends_with(" all");
        }) != c.expected.end();
        EXPECT_EQ(sequence.AllSystemsInitialized(), allExpected);
        EXPECT_EQ(Facade::Instance().History(InitializerEvents::AllSystemsInitialized).size(),
            allExpected ? 1u : 0u);
    }
    Facade::ResetInstance();
}

TEST_F(InitializerTest, SubsystemsAreCreatedInOrderAndACreatorsOneJoinsWhenItIsReady)
{
    initializer._mockSubsystemSequence.push_back(
        [] { return std::make_unique<Forecaster>("mock"); });
    // A factory may return null. Its place in the Facade's list stays, as the null at index 1
    // shows, and the factories after it still run.
    initializer._subsystemSequence.push_back([] { return nullptr; });
    initializer._subsystemSequence.push_back([] { return std::make_unique<Forecaster>("real"); });
    Add<WeatherSystem>("Weather", 1);

    initializer.Init();
    auto& facade = Facade::Instance();
    ASSERT_EQ(facade.Systems().size(), 3u);
    EXPECT_EQ(facade.Systems()[1], nullptr);
    // Two subsystems support this command. The one from the mock list was created first, and it is
    // the one that answers.
    EXPECT_EQ(facade.Execute<std::string>(ForecastCommands::Forecast), "mock");

    frames.Run(1.5);
    ASSERT_EQ(facade.Systems().size(), 4u);
    // Index 3 is the subsystem that joined when Weather became ready at 1 s. It is asked directly,
    // because a plain Execute() is answered by the earlier mock.
    EXPECT_EQ(facade.ExecuteOn<std::string>(ForecastCommands::Forecast, {}, *facade.Systems()[3]),
        "sunny");
}

TEST_F(InitializerTest, ResetSystemsAndASecondInitStartEverythingAgain)
{
    initializer._subsystemSequence.push_back([] { return std::make_unique<Forecaster>("real"); });
    auto& storage = Add("Storage", 0);
    Add<WeatherSystem>("Weather", 1).dependencies.push_back({&storage});
    initializer.Init();
    frames.Run(2);
    ASSERT_TRUE(initializer.AllSystemsInitialized());

    initializer.ResetSystems();
    EXPECT_FALSE(initializer.AllSystemsInitialized());
    EXPECT_FALSE(storage.Initialized());
    // Two more seconds without Init(): the journal must stay at its five lines, a start and a
    // ready for each system and one "all".
    frames.Run(2);
    EXPECT_EQ(journal.size(), 5u) << "nothing restarts before Init";

    initializer.Init();
    frames.Run(2);
    // The second half repeats the first with 4 s added, the two seconds run before the reset and
    // the two after it.
    EXPECT_EQ(journal,
        (Journal{"0.0 start Storage", "0.0 ready Storage", "0.0 start Weather", "1.0 ready Weather",
            "1.0 all", "4.0 start Storage", "4.0 ready Storage", "4.0 start Weather",
            "5.0 ready Weather", "5.0 all"}));
    EXPECT_EQ(FacadeAllNotifications(), 2u);
    // One of each subsystem: the list's and the creator's.
    EXPECT_EQ(Facade::Instance().Systems().size(), 2u);
}

TEST_F(InitializerTest, TheTriggerEventStartsTheSequenceWhileTheInitializerIsEnabled)
{
    SimpleEvent start;
    initializer._whenToInitialize = &start;
    auto& storage = Add("Storage", 0);
    // Setting the event is not enough: the initializer listens to it only between Enable() and
    // Disable().
    start.Invoke();
    EXPECT_FALSE(storage.Initialized());

    initializer.Enable();
    start.Invoke();
    EXPECT_TRUE(storage.Initialized());

    initializer.Disable();
    // Reset first, so that Storage is no longer ready. Otherwise the check below could not tell an
    // ignored event from one that started it again.
    initializer.ResetSystems();
    start.Invoke();
    EXPECT_FALSE(storage.Initialized());
}

TEST_F(InitializerTest, ALateListenerStillHearsThatAllSystemsAreReady)
{
    Add("Storage", 0);
    initializer.Init();
    int heard = 0;
    // Storage is ready at once, so the notification has already gone out inside Init(). The
    // subscriber still hears it, once, because the Facade keeps its history.
    Facade::Instance().AddSubscriber(
        InitializerEvents::AllSystemsInitialized, [&] { ++heard; }, this, true, true);
    EXPECT_EQ(heard, 1);
}

TEST_F(InitializerTest, ThreeSystemsStartInOrderAndAForcedStartIsInTheAnalyticsFile)
{
    // A folder of its own: the file sink appends to what it finds.
    TempFolder folder;
    auto path = folder.Path() / "analytics.jsonl";
    initializer._subsystemSequence.push_back([&] {
        return std::make_unique<QuillmereAnalyticsSubsystem>(
            std::make_unique<AnalyticsFileSink>(path));
    });
    auto& storage = Add("Storage", 0);
    // Never ready by itself, so UI, which waits for it, can start only after the fail-safe forces
    // it at 5 s.
    auto& remoteConfig = Add("RemoteConfig", -1);
    remoteConfig._useFailsafe = true;
    remoteConfig._forceInitTime = 5;
    auto& ui = Add("UI", 1);
    ui.dependencies = {{&storage}, {&remoteConfig}};

    initializer.Init();
    frames.Run(4.9);
    EXPECT_FALSE(ui.Initialized());
    // Up to 6.9 s: the forced start at 5 s plus the one second UI takes gives 6 s for the end of
    // the sequence.
    frames.Run(2);
    EXPECT_TRUE(initializer.AllSystemsInitialized());
    EXPECT_EQ(journal,
        (Journal{"0.0 start Storage", "0.0 ready Storage", "0.0 start RemoteConfig",
            "5.0 ready RemoteConfig", "5.0 start UI", "6.0 ready UI", "6.0 all"}));

    std::ifstream file(path);
    std::vector<nlohmann::ordered_json> lines;
    // Each line of the file is a JSON document of its own. The ordered type keeps the keys as
    // written; the default one would sort them, and the check that "system" comes first would pass
    // whatever the file's order.
    for (std::string line; std::getline(file, line);)
        lines.push_back(nlohmann::ordered_json::parse(line));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "system_force_init");
    const auto& parameters = lines[0]["parameters"];
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(parameters.begin().key(), "system");
    EXPECT_EQ(parameters["system"], "RemoteConfig");
    // The time has to be written as a decimal number even when it is close to a whole one, so that
    // readers of the file always find the same type.
    ASSERT_TRUE(parameters["time"].is_number_float());
    EXPECT_NEAR(parameters["time"].get<double>(), 5.0, 0.05);
    EXPECT_TRUE(remoteConfig.WasForceInit());
}

TEST_F(InitializerTest, ASystemThatThrowsIsLoggedByNameAndLaterPassesStillRun)
{
    std::vector<std::string> deviceLog;
    LogUtils::ResetChannels();
    SystemsLogger::SetLogLevel(LogLevel::Warn);
    // The writer refers to `deviceLog`, a local of this test, so the previous writer is put back
    // before the test returns.
    PlatformLog::Writer previous = PlatformLog::SetWriter(
        [&](LogSeverity, std::string_view line) { deviceLog.emplace_back(line); });
    initializer._mockSubsystemSequence.push_back([this] {
        return std::make_unique<QuillmereAnalyticsSubsystem>(
            std::make_unique<AnalyticsJournal>(journal, frames.clock));
    });
    auto& storage = Add("Storage", 0);
    // The 0 is never reached, since Initialize() throws first. The fail-safe at 3 s is on as well,
    // to show that forcing the system at once also stops it.
    auto& broken = Add("Localization", 0);
    broken.throws = true;
    broken._useFailsafe = true;
    broken._forceInitTime = 3;
    // Starts a second later, from a pass of its own: the pass the throw interrupted must
    // not have left the initializer thinking a pass is still running.
    auto& remote = Add("RemoteConfig", 1);
    auto& ui = Add("UI", 0);
    // UI waits for the one that threw too. It starts at 1.0, when RemoteConfig, the last of the
    // three, is ready, so a forced system counts as ready for its dependants.
    ui.dependencies = {{&storage}, {&broken}, {&remote}};

    EXPECT_NO_THROW(initializer.Init());
    // Runs well past 3 s, so a fail-safe that was still armed would add a second forced report to
    // the journal.
    frames.Run(10);
    PlatformLog::SetWriter(std::move(previous));
    LogUtils::ResetChannels();

    EXPECT_EQ(journal,
        (Journal{"0.0 start Storage", "0.0 ready Storage", "0.0 start Localization",
            "0.0 ready Localization",
            "0.0 analytics system_force_init system=Localization time=0.0",
            "0.0 start RemoteConfig", "1.0 ready RemoteConfig", "1.0 start UI", "1.0 ready UI",
            "1.0 all"}))
        << "forced once: its own fail-safe does not fire again at 3 s";
    EXPECT_TRUE(initializer.AllSystemsInitialized());
    EXPECT_EQ(FacadeAllNotifications(), 1u);
    EXPECT_TRUE(broken.WasForceInit());
    // The log line must name the type of the exception, the system and the message. The message is
    // searched for anywhere after the name, so the text between them is left open.
    auto named = std::ranges::find_if(deviceLog, [](const std::string& line) {
        return line.starts_with("[SYSTEMS] Exception(std::runtime_error) DevMessage:Localization ")
            && line.find("settings file is damaged") != std::string::npos;
    });
    EXPECT_NE(named, deviceLog.end()) << ::testing::PrintToString(deviceLog);
}
