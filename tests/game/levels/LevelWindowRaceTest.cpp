// A background fill still fetching when the player moves on: what it brings goes to the
// slots of its own levels as the window stands when it arrives, or nowhere; and it stops
// when the level to play has to be downloaded.

#include "game/levels/LevelManager.h"

#include "LevelLoadingSupport.h"

#include <gtest/gtest.h>

using namespace vistrel;
using vistrel::testing::BuiltLevelStore;
using vistrel::testing::ContentServer;
using vistrel::testing::ExpectBuiltWindowAt;
using vistrel::testing::LoadingWorld;
using vistrel::testing::StoreLevelId;

namespace {

// Loads level 21's window, then moves to level 26 with the store's answers held, so the
// fill of levels 31 ... 35 is under way and waiting.
void StartAHeldFill(LoadingWorld& world)
{
    world.currentLevel.SetValue(21);
    ASSERT_EQ(world.Load(), true);
    world.FinishFill();
    world.server.HoldAnswers();
    world.currentLevel.SetValue(26);
    ASSERT_EQ(world.Load(), true);
    ASSERT_TRUE(world.manager.FillingWindow());
    ASSERT_TRUE(world.StepUntil([&] { return world.server.Server().HeldCount() > 0; }));
}

} // namespace

TEST(LevelWindowRaceTest, AFillOverlappingAShiftStoresEachLevelInItsOwnSlot)
{
    LoadingWorld world;
    StartAHeldFill(world);

    // Level 28 is played from the window; slots 3 ... 7 now stand for 31 ... 35, which
    // the fill is still fetching, and 8, 9 for 36, 37, which it takes up after them.
    world.currentLevel.SetValue(28);
    ASSERT_EQ(world.Load(), true);
    world.server.Server().Release();
    world.FinishFill();

    ExpectBuiltWindowAt(world, 28);
    for (int folder = 31; folder <= 37; ++folder)
        EXPECT_EQ(world.server.Requests("levels/" + std::to_string(folder) + "/data.json"), 1)
            << "level " << folder << " was fetched once";
}

// The level to play has the network to itself: the fill that was waiting stops, and a
// new one fills the new window behind the level.
TEST(LevelWindowRaceTest, AFillOvertakenByAJumpStopsAndTheNewWindowFillsBehindTheLevel)
{
    ContentServer other(BuiltLevelStore());
    other.Start();
    LoadingWorld world;
    StartAHeldFill(world);

    // A jump far ahead, downloaded from a second host while the first still holds the
    // fill's answers.
    world.store.SetBaseUrl(other.Url("levels/"));
    world.currentLevel.SetValue(50);
    ASSERT_EQ(world.Load(), true);
    EXPECT_EQ(world.SlotId(0), StoreLevelId(BuiltLevelStore(), 50));

    world.server.Server().Release();
    world.FinishFill();
    ExpectBuiltWindowAt(world, 50);
    EXPECT_EQ(world.server.Requests("levels/31/base.png") + other.Requests("levels/31/base.png"), 0)
        << "level 31, out of the window, was not fetched further";
    EXPECT_EQ(world.server.Requests("levels/51/data.json"), 0);
}
