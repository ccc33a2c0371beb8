// Level records through the real storage: saved within a frame of a change, reloaded
// whole on the next start.

#include "engine/codec/JsonRecord.h"
#include "engine/io/KeyValueStoreMemory.h"
#include "framework/variables/QuillmereGameData.h"
#include "framework/variables/StorageSystem.h"
#include "game/levels/LevelPicture.h"

#include "LevelTestSupport.h"
#include "framework/variables/StorageTestSupport.h"

#include <gtest/gtest.h>

using namespace vistrel;
using vistrel::testing::LevelWorld;
using vistrel::testing::MakeLevel;
using vistrel::testing::PngOf;
using vistrel::testing::StorageWorld;

namespace {

// One run of the game over `store`: the level variables in the game's bucket, loaded by
// the storage system the way the start-up sequence does it.
struct GameRun {
    explicit GameRun(KeyValueStore& store)
        : storage(context, store)
    {
        game._saveOnChange = true;
        game.Add(levels.currentLevel);
        game.Add(levels.foundMarkers);
        game.Add(levels.currentLevelData);
        game.Add(levels.levelOrder);
        game.Add(levels.batchOffset);
        for (auto& slot : levels.slots)
            game.Add(*slot);
        for (PersistentVariable* variable : game.dataVariables)
            variable->OnEnable();
        game.OnEnable();
        storage.Initialize();
    }
    // Frames of the run: the levels' scheduler, which the bucket saves on as well.
    void Step() { levels.frames.Step(); }

    StorageWorld settings;
    LevelWorld levels;
    // The storage saves on the levels' frames.
    SystemContext context{levels.frames.clock, levels.frames.scheduler, settings.resources, {}};
    StorageSystem storage;
    QuillmereGameData game{storage, "game"};
};

} // namespace

TEST(LevelStorageTest, StoredRecordWithPicturesReloadsWithoutDownload)
{
    KeyValueStoreMemory store;
    LevelData level = MakeLevel(7, "lvl_21");
    level.levelID = 21;
    level.BaseSpriteBase64 = Base64::Encode(PngOf(108, 81, 90));
    {
        GameRun first(store);
        first.levels.batchOffset.SetValue(21);
        first.levels.currentLevel.SetValue(21);
        first.levels.slots[0]->SetValue(level);
        first.levels.currentLevelData.SetValue(level);
        first.Step();
        first.Step();
    }
    store.DiscardUnflushed();

    // The same world built from the store's contents alone: no HTTP client exists here.
    GameRun second(store);
    LevelManager& manager = second.levels.manager;
    ASSERT_TRUE(second.storage.loaded());
    EXPECT_EQ(second.levels.slots[0]->Value(), level);
    EXPECT_TRUE(manager.WindowUsableFor(manager.CurrentLevelID()));
    auto base = DecodeLevelPicture(
        second.levels.slots[0]->Value()->BaseSpriteBase64, LevelPictureKind::Base);
    ASSERT_TRUE(base) << base.ErrorMessage();
    EXPECT_EQ(base->pixels.width, 108);
    EXPECT_EQ(base->pixels.height, 81);
    auto patch = second.levels.slots[0]->GetDifferenceSprite(6);
    ASSERT_TRUE(patch) << patch.ErrorMessage();
    auto picture = DecodeLevelPicture(std::span<const uint8_t>(*patch), LevelPictureKind::Patch);
    ASSERT_TRUE(picture) << picture.ErrorMessage();
    EXPECT_EQ(picture->pixels.width, 14);
    EXPECT_EQ(picture->filter, TextureFilter::Point);
    EXPECT_EQ(manager.DifferenceCount(), 7);
}

// A found difference is in the store one frame later, as exactly the record's JSON.
TEST(LevelStorageTest, FoundDifferenceIsSavedWithinAFrameAsTheFullJson)
{
    KeyValueStoreMemory store;
    GameRun run(store);
    run.levels.currentLevelData.SetValue(MakeLevel(5));
    run.Step();
    run.Step();
    const int commits = store.FlushCount();

    run.levels.manager.MarkDifference(3);
    run.Step();
    EXPECT_EQ(store.FlushCount(), commits + 1);
    const std::optional<std::string> stored = store.Get("PlayerData_CurrentLevelData");
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, ToJson(*run.levels.currentLevelData.Value()));
    EXPECT_TRUE(FromJson<LevelData>(*stored)->value().FoundMarkers[3]);
    EXPECT_EQ(store.Get("PlayerData_FoundMarkers"), "1");
}

// Counter updates that do not mark the record reach the store with the next one that does.
TEST(LevelStorageTest, UnmarkedCountersTravelWithTheNextMarkedChange)
{
    KeyValueStoreMemory store;
    GameRun run(store);
    run.levels.currentLevelData.SetValue(MakeLevel(5));
    run.Step();
    run.Step();

    run.levels.manager.IncrementUsedHints();
    run.levels.manager.IncreaseSecondCount(12);
    run.Step();
    EXPECT_EQ(
        FromJson<LevelData>(*store.Get("PlayerData_CurrentLevelData"))->value().UsedHintsCount, 0);

    run.levels.manager.UsedFreeHint();
    run.Step();
    LevelData stored = FromJson<LevelData>(*store.Get("PlayerData_CurrentLevelData"))->value();
    EXPECT_EQ(stored.UsedHintsCount, 1);
    EXPECT_EQ(stored.SecondsSpent, 12);
    EXPECT_TRUE(stored.HintUsed);
}

TEST(LevelStorageTest, SlotWithNothingStoredStaysWithoutARecord)
{
    KeyValueStoreMemory store;
    {
        GameRun first(store);
        first.levels.currentLevel.SetValue(3);
        first.Step();
        first.Step();
    }
    store.DiscardUnflushed();
    GameRun second(store);
    EXPECT_TRUE(second.storage.loaded());
    EXPECT_EQ(second.levels.currentLevel.Value(), 3);
    for (auto& slot : second.levels.slots)
        EXPECT_FALSE(slot->HasRecord()) << slot->Key();
    EXPECT_FALSE(second.levels.currentLevelData.HasRecord());
}
