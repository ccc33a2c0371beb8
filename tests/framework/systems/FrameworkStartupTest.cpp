/*
 * Launches the framework over a real SQLite store and checks both the start order and what is left
 * on disk. An earlier run's values are written first; Launch then wires storage, a system that
 * never reports ready and the screen system into one initializer, which waits for the start event.
 * Stepping frames past three seconds lets the fail-safe free the screen system. Changed values
 * must reach the store and the forced start the analytics file, both read after the launch is
 * destroyed.
 */
#include "framework/analytics/AnalyticsFileSink.h"
#include "framework/analytics/Facade.h"
#include "framework/analytics/QuillmereAnalyticsSubsystem.h"
#include "framework/events/SimpleEvent.h"
#include "framework/systems/BuiltInResources.h"
#include "framework/systems/QuillmereSystemsInitializer.h"
#include "framework/ui/UISystem.h"
#include "framework/variables/BoolVariable.h"
#include "framework/variables/Dispatcher.h"
#include "framework/variables/FloatVariable.h"
#include "framework/variables/IntVariable.h"
#include "framework/variables/QuillmereGameData.h"
#include "framework/variables/StorageSystem.h"

#include "engine/io/KeyValueStoreSqlite.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>

using namespace vistrel;

namespace {

// A system that never reports ready by itself: only its fail-safe starts it.
class SilentSystem : public QuillmereSystem {
public:
    using QuillmereSystem::QuillmereSystem;
};

// One launch of the framework over a real store file: storage first, then a silent
// remote-config stand-in with a fail-safe, then the screen system needing both.
struct Launch {
    // Only wires the parts together: nothing is initialized until start is invoked. The values are
    // added and enabled before storage is ready, so they show their defaults until then.
    explicit Launch(const std::filesystem::path& folder)
        : resources(std::filesystem::path(VISTREL_SOURCE_DIR) / "assets" / "config")
        , context{frames.clock, frames.scheduler, resources, {}}
        , opened(KeyValueStoreSqlite::Open(folder / "save.db"))
        , dispatcher(frames.scheduler)
        , storage(context, *opened->store)
        , remote("RemoteConfig", context)
        , ui(context)
        , initializer(context)
    {
        // Makes SetValue enough to get a value written; the test never asks for a save.
        game._saveOnChange = true;
        for (PersistentVariable* variable :
            std::vector<PersistentVariable*>{&level, &hints, &music, &volume}) {
            game.Add(*variable);
            variable->OnEnable();
        }
        game.OnEnable();
        remote._useFailsafe = true;
        // Three seconds after its start the silent system is forced ready, which is what the
        // screen system is waiting for.
        remote._forceInitTime = 3;
        ui.dependencies = {{&storage}, {&remote}};
        initializer._sequence.systemsToInitialize = {{&storage}, {&remote}, {&ui}};
        std::filesystem::path log = folder / "analytics.jsonl";
        // The path is captured by value because the factory is kept and called later, when the
        // local variable is gone.
        initializer._subsystemSequence = {[log] {
            return std::make_unique<QuillmereAnalyticsSubsystem>(
                std::make_unique<AnalyticsFileSink>(log));
        }};
        initializer._whenToInitialize = &start;
        initializer.Enable();
    }
    // The facade is a singleton and would outlive this launch. Resetting it here, before the
    // members are destroyed, lets go of the analytics subsystem while the rest still exists.
    ~Launch() { Facade::ResetInstance(); }

    vistrel::testing::FrameStepper frames;
    BuiltInResources resources;
    SystemContext context;
    // Declared above storage, which works on this store: members are destroyed in reverse, so the
    // store closes after its user.
    Result<KeyValueStoreSqlite::Opened> opened;
    Dispatcher dispatcher;
    StorageSystem storage;
    QuillmereGameData systems{storage, "systems"};
    QuillmereGameData game{storage, "game"};
    IntVariable level{dispatcher, "PlayerData_Level", 1};
    IntVariable hints{dispatcher, "PlayerData_Hints", 3};
    BoolVariable music{dispatcher, "Settings_Music", true};
    FloatVariable volume{dispatcher, "Settings_Volume", 0.8f};
    SilentSystem remote;
    UISystem ui;
    SimpleEvent start;
    QuillmereSystemsInitializer initializer;
};

// Opens the file anew, so it sees what really reached the disk and not what a running launch holds
// in memory.
std::map<std::string, std::string> StoredValues(const std::filesystem::path& file)
{
    auto opened = KeyValueStoreSqlite::Open(file);
    std::map<std::string, std::string> values;
    for (const std::string& key : opened->store->Keys())
        values[key] = *opened->store->Get(key);
    return values;
}

} // namespace

TEST(FrameworkStartupTest, SystemsStartInOrderAndOnlyChangedValuesReachTheStoreFile)
{
    std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "vistrel-startup";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        // An earlier run left a level and a volume behind.
        auto opened = KeyValueStoreSqlite::Open(folder / "save.db");
        ASSERT_TRUE(opened);
        ASSERT_TRUE(opened->store->Set(StorageSystem::MarkerKey, "true"));
        ASSERT_TRUE(opened->store->Set("PlayerData_Level", "7"));
        ASSERT_TRUE(opened->store->Set("Settings_Volume", "0.5"));
        ASSERT_TRUE(opened->store->Flush());
    }
    auto before = StoredValues(folder / "save.db");
    {
        Launch run(folder);
        ASSERT_TRUE(run.opened) << run.opened.ErrorMessage();
        ASSERT_TRUE(run.opened->problem.empty()) << run.opened->problem;
        run.start.Invoke();
        EXPECT_TRUE(run.storage.Initialized());
        EXPECT_EQ(run.level.Value(), 7);
        EXPECT_FLOAT_EQ(run.volume.Value(), 0.5f);
        EXPECT_FALSE(run.ui.Initialized()) << "the screen system waits for remote config";

        // Just short of the three seconds, then 0.2 more: the forced start has to fall between 2.9
        // and 3.1.
        run.frames.Run(2.9);
        EXPECT_FALSE(run.ui.Initialized());
        run.frames.Run(0.2);
        EXPECT_TRUE(run.remote.WasForceInit());
        EXPECT_TRUE(run.ui.Initialized());
        EXPECT_TRUE(run.initializer.AllSystemsInitialized());

        run.level.SetValue(8);
        run.music.SetValue(false);
        // A few frames for the changes to travel through the dispatcher, which works off the frame
        // scheduler, before the launch ends.
        run.frames.Run(0.1);
    }
    auto after = StoredValues(folder / "save.db");
    // Built from the earlier contents plus two changes. Hints stays at its default 3 and so must
    // not appear, and the untouched volume must keep its text "0.5".
    auto expected = before;
    expected["PlayerData_Level"] = "8";
    expected["Settings_Music"] = "False";
    EXPECT_EQ(after, expected) << "exactly the changed values were written";

    std::ifstream log(folder / "analytics.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(log, line));
    auto event = nlohmann::json::parse(line);
    EXPECT_EQ(event["event"], "system_force_init");
    EXPECT_EQ(event["parameters"]["system"], "RemoteConfig");
    // The force happens on a frame, so the time may lie slightly past 3.0; the tolerance leaves
    // room for that.
    EXPECT_NEAR(event["parameters"]["time"].get<double>(), 3.0, 0.05);
    std::filesystem::remove_all(folder);
}
