// The level to play needs only its own files: a later level of the window that does not
// come (a server error, a missing file, a body over the limit, a transfer that stalls)
// leaves its own slot empty for a later try, a few tries at most, and a store whose
// index.json claims more levels than it holds is found out at its real end.

#include "game/levels/LevelManager.h"

#include "LevelLoadingSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace vistrel;
using vistrel::testing::ExpectBuiltWindowAt;
using vistrel::testing::LoadingWorld;
using vistrel::testing::StoreFixture;
using vistrel::testing::StoreId;

namespace {

// The built store, its size read from its index.json as the game reads it at launch.
void ReadTheStoresSize(LoadingWorld& world)
{
    world.manager.remoteLevelCount = 14900;
    world.manager.StartReadingRemoteLevelCount();
}

// Every difference found: the level is won, and the level number moves on.
void Win(LoadingWorld& world)
{
    for (int id = 0; id < world.manager.DifferenceCount(); ++id)
        world.manager.MarkDifference(id);
    ASSERT_GT(world.manager.DifferenceCount(), 0);
    ASSERT_EQ(world.manager.CurrentFoundDifferenceCount(), world.manager.DifferenceCount());
    world.currentLevel.SetValue(world.currentLevel.Value() + 1);
}

struct Fault {
    std::string title;
    std::function<void(LoadingWorld&)> make;
    std::function<void(LoadingWorld&)> mend;
    // The file that never answers, for a stall.
    std::string stalled = {};
};

// Until the fill has ended, the `tries`th ask for a stalled file waited out at once.
void FinishFillPast(LoadingWorld& world, const Fault& fault, int tries)
{
    if (!fault.stalled.empty()) {
        ASSERT_TRUE(world.StepUntil([&] { return world.server.Requests(fault.stalled) >= tries; }));
        world.frames.Step(
            std::chrono::duration<double>(world.store.BatchDeadlineLength()).count() + 1);
    }
    world.FinishFill();
}

std::vector<Fault> FaultsOfFolder28()
{
    auto failing = [](std::string path, int status) {
        return Fault{"HTTP " + std::to_string(status) + " for " + path,
            [path, status](LoadingWorld& world) { world.server.Fail(path, status); },
            [path](LoadingWorld& world) { world.server.Serve(path); }};
    };
    return {
        failing("levels/28/data.json", 500),
        // The store says it holds 60 levels: a folder missing among them is not its end.
        failing("levels/28/data.json", 404),
        failing("levels/28/base.png", 404),
        {"a patch over the size limit",
            [](LoadingWorld& world) {
                world.server.Replace("levels/28/mix_1.png",
                    std::vector<uint8_t>(
                        LevelStoreSettings::DefaultHttpOptions().maxResponseBytes + 1, 0));
            },
            [](LoadingWorld& world) { world.server.Serve("levels/28/mix_1.png"); }},
        {"a data file that never answers",
            [](LoadingWorld& world) { world.server.HoldAnswersTo("levels/28/data.json"); },
            [](LoadingWorld& world) { world.server.Server().Release(); }, "levels/28/data.json"},
    };
}

} // namespace

TEST(LevelWindowFillTest, ABadFileOfALaterLevelLeavesOnlyItsSlotEmptyUntilALaterLevelChange)
{
    // Each case on its own, so one that stops early does not hide the others.
    auto play = [](const Fault& fault) {
        LoadingWorld world;
        ReadTheStoresSize(world);
        fault.make(world);

        world.currentLevel.SetValue(21);
        ASSERT_EQ(world.Load(), true) << world.manager.DownloadProblem();
        EXPECT_EQ(world.currentLevelData.Value()->ID, StoreId(21));
        EXPECT_EQ(world.progress.back(), 1.0f);
        FinishFillPast(world, fault, 1);
        ExpectBuiltWindowAt(world, 21, 28);
        EXPECT_EQ(world.manager.remoteLevelCount, 60) << "a hole is not the store's end";

        // Won: level 22 plays from the window, and level 28 is asked for again.
        const int asked = world.RequestsForFolder(28);
        Win(world);
        ASSERT_EQ(world.Load(), true);
        EXPECT_EQ(world.currentLevelData.Value()->ID, StoreId(22));
        FinishFillPast(world, fault, 2);
        EXPECT_GT(world.RequestsForFolder(28), asked);
        ExpectBuiltWindowAt(world, 22, 28);

        // Mended, the next level change stores it.
        fault.mend(world);
        Win(world);
        ASSERT_EQ(world.Load(), true);
        world.FinishFill();
        ExpectBuiltWindowAt(world, 23);
    };
    for (const Fault& fault : FaultsOfFolder28()) {
        SCOPED_TRACE(fault.title);
        play(fault);
    }
}

// The player moves on while level 28's data file stalls: once it is given up on, the
// levels behind it come first, and 28 waits for the next level change.
TEST(LevelWindowFillTest, AStallThatEndsAfterTheNextLevelChangeDoesNotHoldUpTheLevelsBehindIt)
{
    LoadingWorld world;
    ReadTheStoresSize(world);
    world.server.HoldAnswersTo("levels/28/data.json");
    world.currentLevel.SetValue(21);
    ASSERT_EQ(world.Load(), true);
    ASSERT_TRUE(world.StepUntil([&] { return world.server.Requests("levels/28/data.json") > 0; }));

    Win(world);
    ASSERT_EQ(world.Load(), true) << "level 22 came before the stall";
    world.frames.Step(std::chrono::duration<double>(world.store.BatchDeadlineLength()).count() + 1);
    world.FinishFill();
    ExpectBuiltWindowAt(world, 22, 28);
    EXPECT_EQ(world.server.Requests("levels/28/data.json"), 1);

    world.server.Server().Release();
    Win(world);
    ASSERT_EQ(world.Load(), true);
    world.FinishFill();
    ExpectBuiltWindowAt(world, 23);
}

TEST(LevelWindowFillTest, ASlotThatKeepsFailingIsAskedForAFewTimesThenOnlyAsTheLevelToPlay)
{
    LoadingWorld world;
    ReadTheStoresSize(world);
    world.server.Fail("levels/28/data.json", 500);
    world.currentLevel.SetValue(21);
    // The level played again and again from the main screen, each time loaded anew.
    for (int press = 0; press < LevelManager::FillTries + 3; ++press) {
        ASSERT_EQ(world.Load(), true);
        world.FinishFill();
    }
    EXPECT_EQ(world.server.Requests("levels/28/data.json"), LevelManager::FillTries);
    ExpectBuiltWindowAt(world, 21, 28);

    // As the level to play it is asked for whatever the fills gave up on; without it the
    // player hears there is no connection.
    world.currentLevel.SetValue(28);
    EXPECT_EQ(world.Load(), false);
    EXPECT_EQ(world.server.Requests("levels/28/data.json"), LevelManager::FillTries + 1);
    EXPECT_NE(
        world.manager.DownloadProblem().find("28/data.json answered HTTP 500"), std::string::npos)
        << world.manager.DownloadProblem();
    EXPECT_EQ(world.SlotId(1), StoreId(29)) << "what was stored stays";

    world.server.Serve("levels/28/data.json");
    ASSERT_EQ(world.Load(), true);
    EXPECT_EQ(world.currentLevelData.Value()->ID, StoreId(28));
    world.FinishFill();
    ExpectBuiltWindowAt(world, 28);
}

// The store holds 60 levels and says 70: folders 61 ... 70 are not there.
TEST(LevelWindowFillTest, AStoreClaimingMoreLevelsThanItHoldsRepeatsAfterItsRealLastLevel)
{
    TempFolder temp;
    StoreFixture store(temp.Path());
    store.WriteLevels(1, 60, 1);
    store.WriteFile("levels/index.json", R"({"count": 70})");
    auto play = [&store](int start) {
        LoadingWorld world(store.Root());
        world.manager.remoteLevelCount = 14900;
        world.manager.StartReadingRemoteLevelCount();
        auto folderId = [](int level) { return "F" + std::to_string((level - 1) % 60 + 1); };

        world.currentLevel.SetValue(start);
        ASSERT_EQ(world.Load(), true) << world.manager.DownloadProblem();
        EXPECT_EQ(world.currentLevelData.Value()->ID, folderId(start));
        EXPECT_EQ(world.currentLevelData.Value()->levelID, start);
        world.FinishFill();
        EXPECT_EQ(world.manager.remoteLevelCount, 60);
        for (int slot = 0; slot < 10; ++slot)
            EXPECT_EQ(world.SlotId(slot), folderId(start + slot)) << slot;
        EXPECT_EQ(world.server.Requests("levels/62/data.json"), 0) << "its end is known by then";

        world.currentLevel.SetValue(start + 1);
        ASSERT_EQ(world.Load(), true);
        EXPECT_EQ(world.currentLevelData.Value()->ID, folderId(start + 1));
    };
    for (int start : {60, 61}) {
        SCOPED_TRACE("from level " + std::to_string(start));
        play(start);
    }
}
