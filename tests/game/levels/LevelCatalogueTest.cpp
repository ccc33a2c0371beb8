// Which content a level number shows and where its files are.

#include "game/levels/LevelAddresses.h"
#include "game/levels/LevelManager.h"

#include "LevelTestSupport.h"

#include <gtest/gtest.h>

using namespace vistrel;
using vistrel::testing::LevelWorld;
using vistrel::testing::MakeLevel;
using Paths = std::vector<std::string>;

// An entry of levelOrder belongs to the level one past its index: with {3, 1, 2}, level 1 takes
// asset 3, level 2 takes 1 and level 3 takes 2. From level 4 on the list has no entry, so the
// level number is the asset number, up to level 20.
TEST(LevelCatalogueTest, LocalLevelsFollowTheLevelOrderThenThemselves)
{
    LevelWorld world;
    world.levelOrder.SetValue({3, 1, 2});
    const std::pair<int, int> levelToAsset[] = {{1, 3}, {2, 1}, {3, 2}, {4, 4}, {20, 20}};
    for (auto [level, asset] : levelToAsset) {
        EXPECT_TRUE(world.manager.IsLocalLevel(level));
        EXPECT_EQ(world.manager.LocalAssetNumber(level), asset) << "level " << level;
    }
    EXPECT_EQ(world.manager.LocalAssetNumber(1), 3);
    // The order is looked up at the time of the call, so emptying it sends level 1 back to asset 1
    // without rebuilding the manager.
    world.levelOrder.SetValue({});
    EXPECT_EQ(world.manager.LocalAssetNumber(1), 1);
}

// Folders count from 1, so the table fits ((level - 1) mod count) + 1. With 14900 folders, level
// 14901 gives 14900 mod 14900 = 0 and so folder 1, while 14900 itself stays in folder 14900. A
// plain level mod count would send that one to folder 0.
TEST(LevelCatalogueTest, RemoteLevelsWrapAroundTheStoreFolders)
{
    LevelWorld world;
    // The table below is worked out for these two defaults. Whoever changes a default must
    // recompute the wrapped rows, and these assertions stop the test before it reports a list of
    // misleading mismatches.
    ASSERT_EQ(world.manager.remoteLevelCount, 14900);
    ASSERT_EQ(world.manager.localLevelCount, 20);
    const std::pair<int, int> levelToFolder[]
        = {{21, 21}, {22, 22}, {14900, 14900}, {14901, 1}, {14920, 20}, {14921, 21}, {29801, 1}};
    for (auto [level, folder] : levelToFolder) {
        EXPECT_FALSE(world.manager.IsLocalLevel(level)) << "level " << level;
        EXPECT_EQ(world.manager.RemoteFolderNumber(level), folder) << "level " << level;
    }
    // Folder 1 of the store, not local asset 1: the level is remote.
    world.levelOrder.SetValue({5});
    EXPECT_FALSE(world.manager.IsLocalLevel(14901));
    EXPECT_EQ(
        LevelAddresses::RemoteDataFile(world.manager.RemoteFolderNumber(14901)), "1/data.json");

    // The count is a plain field that may change while the game runs, and the next call must
    // already wrap by the new value. 100 and 101 are the two sides of the new seam.
    world.manager.remoteLevelCount = 100;
    EXPECT_EQ(world.manager.RemoteFolderNumber(101), 1);
    EXPECT_EQ(world.manager.RemoteFolderNumber(100), 100);
}

// Differences are indexed from 0 in code but their patch files are numbered from 1, so index 6 is
// mix_7 both in the store and in the local atlas. The base comes first in the list, which puts the
// patch of difference i at position i + 1.
TEST(LevelCatalogueTest, SevenDifferencesHaveOneBaseAndPatchFilesOneToSeven)
{
    EXPECT_EQ(LevelAddresses::RemotePictures(21, 7),
        (Paths{"21/base.png", "21/mix_1.png", "21/mix_2.png", "21/mix_3.png", "21/mix_4.png",
            "21/mix_5.png", "21/mix_6.png", "21/mix_7.png"}));
    EXPECT_EQ(LevelAddresses::RemotePatchPicture(21, 6), "21/mix_7.png");
    EXPECT_EQ(LevelAddresses::LocalPatchPicture(3, 6), "Levels/3/atlas.spriteatlas[mix_7]");
    EXPECT_EQ(LevelAddresses::PatchNumber(0), 1);
}

// Folder numbers are written without grouping or padding: 14900 must not become "14,900". Local
// pictures are sprites named in brackets inside one atlas per level, while remote ones are
// separate png files.
TEST(LevelCatalogueTest, AddressesAreWrittenInPlainDecimal)
{
    EXPECT_EQ(LevelAddresses::LocalDataFile(3), "Levels/3/data.json");
    EXPECT_EQ(LevelAddresses::LocalBasePicture(12), "Levels/12/atlas.spriteatlas[base]");
    EXPECT_EQ(LevelAddresses::LocalSprite(12, "mix_2"), "Levels/12/atlas.spriteatlas[mix_2]");
    EXPECT_EQ(LevelAddresses::RemoteDataFile(14900), "14900/data.json");
    EXPECT_EQ(LevelAddresses::RemoteBasePicture(7), "7/base.png");
}

// The window has ten slots, so offset 21 covers levels 21 to 30. Only slot 0 is filled here, yet
// level 30 counts as usable: the check asks for the range and a complete first slot, not for a
// record in the level's own slot.
TEST(LevelCatalogueTest, WindowIsUsableWhenItHoldsTheLevelAndItsFirstSlotIsComplete)
{
    struct Case {
        const char* name;
        int offset;
        int level;
        bool firstSlotComplete;
        bool usable;
    };
    const Case cases[] = {
        {"first slot", 21, 21, true, true},
        {"last slot", 21, 30, true, true},
        {"past the window", 21, 31, true, false},
        {"before the window", 21, 20, true, false},
        {"first slot without pictures", 21, 21, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelWorld world;
        world.batchOffset.SetValue(c.offset);
        LevelData level = MakeLevel(2);
        if (!c.firstSlotComplete)
            level.BaseSpriteBase64.clear();
        world.slots[0]->SetValue(level);
        EXPECT_EQ(world.manager.WindowUsableFor(c.level), c.usable);
    }
    // An offset alone proves nothing about the slots, so a window that claims level 21 but has no
    // record in slot 0 is not usable.
    LevelWorld empty;
    empty.batchOffset.SetValue(21);
    EXPECT_FALSE(empty.manager.WindowUsableFor(21)) << "slot 0 holds no record";
    EXPECT_EQ(empty.manager.BatchSlot(9), empty.slots[9].get());
    // Slots run from 0 to 9, and an index past the end gives a null pointer that callers must test
    // for.
    EXPECT_EQ(empty.manager.BatchSlot(10), nullptr);
}
