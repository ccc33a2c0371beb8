/*
 * Runs single systems on a stepped clock, with settings read from a folder made for the test.
 * Initialize() starts a system's timing and its fail-safe, and MarkInitialized() ends both. A
 * fail-safe that falls due first makes the system ready and calls the context's callback, which
 * adds a name and a time to `forced`. Time moves only when a test steps `frames`, so due times can
 * be checked to within a frame.
 */
#include "framework/systems/QuillmereSystemConfigurable.h"

#include "support/FrameStepper.h"
#include "support/TestFifo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vistrel;

namespace {

struct SampleSettings {
    int retries = 1;
    std::string title;
    VISTREL_JSON_FIELDS(retries, title)
};

class SystemTest : public ::testing::Test {
protected:
    // The comma expression creates the folder before `resources` receives its path. It relies on
    // `folder` being declared before `resources`, since members are initialized in that order.
    SystemTest()
        : folder(std::filesystem::temp_directory_path()
            / ("vistrel-config-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())
                + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
        , resources((std::filesystem::create_directories(folder), folder))
        , context{frames.clock, frames.scheduler, resources,
              [this](const std::string& system, double time) { forced.emplace_back(system, time); }}
    {
    }
    ~SystemTest() override { std::filesystem::remove_all(folder); }

    void Write(const std::string& name, const std::string& text)
    {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when a test goes on to read it.
        std::ofstream(folder / (name + ".json")) << text;
    }

    vistrel::testing::FrameStepper frames;
    std::filesystem::path folder;
    BuiltInResources resources;
    SystemContext context;
    std::vector<std::pair<std::string, double>> forced;
};

} // namespace

TEST_F(SystemTest, MarkInitializedRecordsTheTimeAndFramesAndTellsOnce)
{
    QuillmereSystem system("Storage", context);
    int told = 0;
    auto subscription = system.onSystemInitialized.Subscribe([&] { ++told; });
    // A frame before Initialize() shows where counting starts: the 0.5 s after it are 30 frames,
    // and counting from the start of the clock would give 31.
    frames.Step();
    system.Initialize();
    frames.Run(0.5);
    EXPECT_FALSE(system.Initialized());
    system.MarkInitialized();
    EXPECT_TRUE(system.Initialized());
    EXPECT_EQ(told, 1);
    EXPECT_NEAR(system.InitializationTime(), 0.5, 0.02);
    EXPECT_EQ(system.InitializationFrames(), 30);
    EXPECT_FALSE(system.WasForceInit());
}

TEST_F(SystemTest, TheFailsafeForcesASilentSystemReadyAndReportsIt)
{
    QuillmereSystem silent("RemoteConfig", context);
    silent._useFailsafe = true;
    silent._forceInitTime = 5;
    silent.Initialize();
    frames.Run(4.9);
    EXPECT_FALSE(silent.Initialized());
    frames.Run(0.2);
    EXPECT_TRUE(silent.Initialized());
    EXPECT_TRUE(silent.WasForceInit());
    ASSERT_EQ(forced.size(), 1u);
    EXPECT_EQ(forced[0].first, "RemoteConfig");
    EXPECT_NEAR(forced[0].second, 5.0, 0.05);
    // Goes on to about 15 s, far beyond another 5 s, to show that the fail-safe reports once and
    // does not repeat.
    frames.Run(10);
    EXPECT_EQ(forced.size(), 1u);
}

TEST_F(SystemTest, AReadySystemStopsItsFailsafe)
{
    QuillmereSystem system("UI", context);
    system._useFailsafe = true;
    system._forceInitTime = 2;
    system.Initialize();
    frames.Run(1);
    system.MarkInitialized();
    // Ready at 1 s, then run to 6 s, well past the 2 s at which the fail-safe would have fired.
    frames.Run(5);
    EXPECT_FALSE(system.WasForceInit());
    EXPECT_TRUE(forced.empty());
}

TEST_F(SystemTest, AConfigurableSystemLoadsItsSettingsByNameOnFirstRead)
{
    Write("GameConfig_Sample", R"({"retries": 3, "title": "hello"})");
    QuillmereSystemConfigurable<SampleSettings> system("Sample", "GameConfig_Sample", context);
    ASSERT_NE(system.config(), nullptr);
    EXPECT_EQ(system.config()->retries, 3);
    EXPECT_EQ(system.config()->title, "hello");

    QuillmereSystemConfigurable<SampleSettings> missing("Other", "GameConfig_Missing", context);
    EXPECT_EQ(missing.config(), nullptr);

    // One field of the wrong type makes the whole config null; the struct is not handed out with
    // its default of 1.
    Write("GameConfig_Broken", R"({"retries": "three"})");
    QuillmereSystemConfigurable<SampleSettings> broken("Broken", "GameConfig_Broken", context);
    EXPECT_EQ(broken.config(), nullptr);

    // Never waited on for a writer.
    vistrel::testing::TestFifo fifo(folder / "GameConfig_Piped.json");
    // Opening a FIFO for reading normally blocks until something opens it for writing, so a plain
    // read here would hang the start-up.
    QuillmereSystemConfigurable<SampleSettings> piped("Piped", "GameConfig_Piped", context);
    EXPECT_EQ(piped.config(), nullptr);
    EXPECT_FALSE(fifo.HadToRelease()) << "the settings' read waited on the FIFO";
}

TEST_F(SystemTest, ResourceNamesCannotLeaveTheConfigFolder)
{
    EXPECT_FALSE(resources.LoadText("../etc/passwd"));
    EXPECT_FALSE(resources.LoadText("a/b"));
    EXPECT_FALSE(resources.LoadText(""));
}
