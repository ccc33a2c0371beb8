// The program's levels across runs: a window downloaded in one run plays in the next
// without the level store, from the saved game alone; --level and --level-store reach
// the level manager; without --level-store the build's embedded store is used.

#include "app/Program.h"
#include "app/Project.h"
#include "engine/io/TempFolder.h"
#include "game/levels/LevelDownloads.h"

#include "game/levels/LevelLoadingSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace vistrel;
using vistrel::testing::BuiltLevelStore;
using vistrel::testing::Capture;
using vistrel::testing::ContentServer;
using vistrel::testing::Outcome;
using vistrel::testing::StoreLevelId;

namespace {

// Runs frames of the program until `done`, giving its transfers a moment between frames.
bool FramesUntil(Program& program, const std::function<bool()>& done)
{
    // The limit is wall-clock time for the whole wait, not a number of frames: the transfers
    // waited for run in real time, however fast the frames go by.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The condition is tested before the first frame, so one that already holds returns true
    // without running any.
    while (!done()) {
        // Past the deadline no further frame runs. A frame that returns false ends the wait as a
        // failure too, even if it has just made the condition true.
        if (std::chrono::steady_clock::now() > deadline || !program.Frame())
            return false;
        program.Http().WaitForActivity(std::chrono::milliseconds(5));
    }
    return true;
}

// One run of the program, from its start to the end of this object. The constructor returns only
// once the systems are ready or the wait has failed; it uses EXPECT because ASSERT cannot return
// from a constructor.
struct ProgramRun {
    explicit ProgramRun(LaunchOptions options)
        : program(std::move(options))
    {
        EXPECT_TRUE(program.Start().Ok());
        EXPECT_TRUE(FramesUntil(program, [&] { return project().AllSystemsReady(); }));
    }
    Project& project() { return *program.GetProject(); }
    LevelManager& levels() { return project().levels.levelManager; }

    // Starts the level load on the project's scheduler and runs frames until it has ended. Callers
    // compare the result with true, which rejects both a load that gave false and an empty result.
    std::optional<bool> Load()
    {
        Outcome<bool> loaded;
        ScheduleHandle running
            = project().services.scheduler.Start(Capture(levels().ResetLevelData(), loaded));
        EXPECT_TRUE(FramesUntil(program, [&] { return loaded.ended; }));
        EXPECT_FALSE(loaded.error) << loaded.ErrorText();
        return loaded.value;
    }
    // The fill ends, then two more frames save what it stored.
    void Settle()
    {
        EXPECT_TRUE(FramesUntil(program, [&] { return !levels().FillingWindow(); }));
        program.Frame();
        program.Frame();
    }

    Program program;
};

LaunchOptions Headless(const TempFolder& data)
{
    LaunchOptions options;
    options.headless = true;
    options.playLevels = false;
    // The path depends only on the folder passed in, so two runs given the same one share a saved
    // game.
    options.dataDir = (data.Path() / "data").string();
    return options;
}

} // namespace

TEST(LevelRestartTest, AStoredRemoteLevelPlaysAfterARestartWithTheStoreGone)
{
    TempFolder data;
    // Held in an optional so that the server can be shut down halfway through the test.
    std::optional<ContentServer> server(std::in_place, BuiltLevelStore());
    server->Start();
    {
        // The inner scope ends the first run before the second starts, as a data folder takes one
        // copy of the program at a time.
        LaunchOptions options = Headless(data);
        options.levelStore = server->Url("levels/");
        options.level = 21;
        ProgramRun first(options);
        EXPECT_EQ(first.project().levels.levelStore.BaseUrl(), server->Url("levels/"));
        EXPECT_EQ(first.levels().CurrentLevelID(), 21);
        ASSERT_EQ(first.Load(), true);
        first.Settle();
        EXPECT_EQ(first.levels().remoteLevelCount, 60) << "the store's index.json";
        EXPECT_EQ(first.project().levels.lastRemoteLevelCount.Value(), 60);
        // Level 21 was the one loaded, yet 22 was fetched as well; the second run depends on that.
        EXPECT_GT(server->Requests("levels/22/base.png"), 0);
    }
    server.reset();

    // Won level 21 meanwhile: the next run starts at 22, with no store to reach.
    LaunchOptions options = Headless(data);
    options.levelStore = vistrel::testing::ClosedStoreUrl();
    options.level = 22;
    ProgramRun second(options);
    LevelManager& levels = second.levels();
    EXPECT_EQ(levels.CurrentLevelID(), 22) << "--level replaces the saved level";
    EXPECT_EQ(second.project().levels.batchOffset.Value(), 21);
    ASSERT_EQ(second.Load(), true);
    EXPECT_EQ(
        second.project().levels.currentLevelData.Value()->ID, StoreLevelId(BuiltLevelStore(), 22));
    auto base = levels.LevelImage();
    ASSERT_TRUE(base) << base.ErrorMessage();
    EXPECT_EQ((*base)->pixels.width, 1080);
    // Indices start at zero, so this asks for the last difference.
    auto patch = levels.GetLevelDifference(levels.DifferenceCount() - 1);
    EXPECT_TRUE(patch) << patch.ErrorMessage();
    EXPECT_EQ(second.project().levels.lastRemoteLevelCount.Value(), 60);
    EXPECT_EQ(levels.remoteLevelCount, 60) << "unreadable store: the count the first run read";
}

TEST(LevelRestartTest, WithoutALevelStoreOptionTheEmbeddedStoreIsRead)
{
    TempFolder data;
    LaunchOptions options = Headless(data);
    options.level = 23;
    ProgramRun run(options);
    EXPECT_EQ(run.project().levels.levelStore.BaseUrl(),
        LevelDownloads::FolderUrl(run.program.AssetsFolder() / "levelstore" / "levels"));
    ASSERT_EQ(run.Load(), true);
    EXPECT_EQ(
        run.project().levels.currentLevelData.Value()->ID, StoreLevelId(BuiltLevelStore(), 23));
    EXPECT_EQ(run.levels().remoteLevelCount, 60);
}
