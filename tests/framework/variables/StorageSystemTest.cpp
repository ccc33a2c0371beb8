/*
 * Fills a key-value store, builds the game's variables over it, initializes a StorageSystem and
 * checks what the variables then hold, what was written and what was committed. Texts go into the
 * store before Initialize reads them, and a GameRun stands for one start of the game. Loading
 * happens inside Initialize, while notifications and the saving of changed values wait for the
 * frames that world.frames steps. DiscardUnflushed followed by Get tells a committed value from
 * one that was merely set. The last test swaps the memory store for an SQLite file, to carry
 * values from one GameRun to the next.
 */
#include "framework/variables/StorageSystem.h"
#include "framework/variables/DateTimeVariable.h"
#include "framework/variables/Dispatcher.h"
#include "framework/variables/IntArrayVariable.h"
#include "framework/variables/IntVariable.h"
#include "framework/variables/LanguageVariable.h"
#include "framework/variables/QuillmereGameData.h"

#include "engine/io/KeyValueStoreSqlite.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace vistrel;
using vistrel::testing::LogCatcher;
using vistrel::testing::RecordingStore;
using vistrel::testing::StorageWorld;
using Keys = std::vector<std::string>;

namespace {

// The variables of one run of the game: built, configured and enabled the way the
// project does it, over whatever store the test hands in.
struct GameRun {
    // Wires and enables the variables but loads nothing: that waits for Initialize, so a test can
    // still set a range, change a value or subscribe first. The world and the store are taken by
    // reference and must outlive the run.
    GameRun(StorageWorld& world, KeyValueStore& store)
        : dispatcher(world.frames.scheduler)
        , storage(world.context, store)
    {
        // No test here asks for a save; with this flag set, a changed value reaches the store
        // through its bucket.
        game._saveOnChange = true;
        game.Add(level);
        game.Add(seen);
        game.Add(lastGift);
        systems._saveOnChange = true;
        systems.Add(language);
        for (QuillmereGameData* bucket : {&game, &systems}) {
            for (PersistentVariable* variable : bucket->dataVariables)
                variable->OnEnable();
            bucket->OnEnable();
        }
    }

    // The order of these members matters. The buckets take the storage and the variables take the
    // dispatcher as they are built, so both must be declared above them.
    Dispatcher dispatcher;
    StorageSystem storage;
    QuillmereGameData systems{storage, "systems"};
    QuillmereGameData game{storage, "game"};
    IntVariable level{dispatcher, "PlayerData_Level", 1};
    IntArrayVariable seen{dispatcher, "PlayerData_Seen", {}};
    DateTimeVariable lastGift{dispatcher, "PlayerData_LastGift", *DateTime::FromParts(2020, 1, 1)};
    LanguageVariable language{dispatcher, "Language", SystemLanguage::English};
};

} // namespace

TEST(StorageSystemTest, TheFirstRunKeepsEveryDefaultAndWritesTheMarker)
{
    StorageWorld world;
    RecordingStore store;
    GameRun run(world, store);
    // Moves the level off its default, so that the 1 checked below proves Initialize put the
    // default back and did not merely leave the value alone.
    run.level.SetValue(7);
    run.storage.Initialize();

    EXPECT_TRUE(run.storage.Initialized());
    EXPECT_FALSE(run.storage.loaded());
    EXPECT_EQ(run.level.Value(), 1) << "the first run starts from the defaults";
    EXPECT_EQ(store.TakeWrites(), Keys{std::string(StorageSystem::MarkerKey)});
    EXPECT_EQ(store.Commits(), 1);
    // No frame has been stepped, so a marker that outlasts this was committed within Initialize
    // itself.
    store.memory.DiscardUnflushed();
    EXPECT_EQ(store.memory.Get(StorageSystem::MarkerKey), "true");
}

TEST(StorageSystemTest, StoredTextsLoadWithNotificationsNextFrameAndStayClean)
{
    StorageWorld world;
    RecordingStore store;
    ASSERT_TRUE(store.Set(StorageSystem::MarkerKey, "true"));
    ASSERT_TRUE(store.Set("PlayerData_Level", "12"));
    // A list loads from this bracketed text as well as from the form it is saved in, which the
    // restart test shows as "3,".
    ASSERT_TRUE(store.Set("PlayerData_Seen", "[5,10]"));
    ASSERT_TRUE(store.Set("Language", "German"));
    // Forgets the writes made while seeding, so that the check at the end sees just those of the
    // run.
    store.TakeWrites();
    GameRun run(world, store);
    int heard = 0;
    auto subscription = run.level.Subscribe([&] { ++heard; });

    run.storage.Initialize();
    EXPECT_TRUE(run.storage.loaded());
    EXPECT_EQ(run.level.Value(), 12);
    EXPECT_EQ(run.seen.Value(), (std::vector<int32_t>{5, 10}));
    EXPECT_EQ(run.language.Value(), SystemLanguage::German);
    EXPECT_EQ(run.lastGift.Value(), *DateTime::FromParts(2020, 1, 1)) << "not stored: default";
    // The level already holds 12, but its notification is queued on the dispatcher and is heard in
    // the next frame.
    EXPECT_EQ(heard, 0);
    world.frames.Step();
    EXPECT_EQ(heard, 1);
    // The marker is written again although the store already held it, which is why the list is not
    // empty.
    EXPECT_EQ(store.TakeWrites(), Keys{std::string(StorageSystem::MarkerKey)})
        << "loaded variables are clean and the missing one is not written";
}

TEST(StorageSystemTest, OneUnreadableVariableKeepsItsDefaultAndTheOthersLoad)
{
    LogCatcher log;
    StorageWorld world;
    RecordingStore store;
    ASSERT_TRUE(store.Set(StorageSystem::MarkerKey, "true"));
    ASSERT_TRUE(store.Set("PlayerData_LastGift", "Tuesday"));
    ASSERT_TRUE(store.Set("PlayerData_Level", "twelve"));
    ASSERT_TRUE(store.Set("Language", "French"));
    GameRun run(world, store);
    run.storage.Initialize();

    EXPECT_EQ(run.lastGift.Value(), *DateTime::FromParts(2020, 1, 1));
    // Unlike the date, a bad integer does not fall back to its default, which is 1 here. No range
    // is set, so the 0 is not clamped either.
    EXPECT_EQ(run.level.Value(), 0) << "a bad integer reads as 0";
    EXPECT_EQ(run.language.Value(), SystemLanguage::French);
    EXPECT_TRUE(log.Has("PlayerData_LastGift"));
    EXPECT_TRUE(log.Has("PlayerData_Level"));
}

// A stored value that cannot be used as it is makes the load not clean. Where the
// store's copy holds a good value, the variable takes that one (and saves it over the
// damaged text); otherwise it keeps what the damaged text gave.
TEST(StorageSystemTest, ADamagedValueTakesTheCopysValueWhereThatOneIsGood)
{
    struct Case {
        const char* name;
        const char* stored;
        // The level the copy holds; none: there is no copy.
        std::optional<std::string> copied;
        int expected;
        bool fromCopy;
    };
    // All cases load with the range 1 to 1000. A copy holding 27 wins over any damaged text. With
    // no copy, "2w" reads as 0 and is raised to 1, which happens to equal the default. In the last
    // case the copy's "2w" is no better than the stored 5000, so 5000 cut down to 1000 stands.
    const Case cases[] = {
        {"one flipped bit", "2w", "27", 27, true},
        {"too long for an integer", "99999999999999999999", "27", 27, true},
        {"outside the range", "5000", "27", 27, true},
        {"no copy", "2w", std::nullopt, 1, false},
        {"a copy as bad", "5000", "2w", 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCatcher log;
        StorageWorld world;
        RecordingStore store;
        ASSERT_TRUE(store.Set(StorageSystem::MarkerKey, "true"));
        ASSERT_TRUE(store.Set("Language", "French"));
        // The backup is made before the damaged texts go in, so the copy keeps these values while
        // the store moves on to the bad ones.
        if (c.copied) {
            ASSERT_TRUE(store.Set("PlayerData_Level", *c.copied));
            // The month comes first in this text: it loads as 5 March 2024, 14:07:09.
            ASSERT_TRUE(store.Set("PlayerData_LastGift", "03/05/2024 14:07:09"));
            ASSERT_TRUE(store.Flush());
            ASSERT_TRUE(store.Backup());
        }
        ASSERT_TRUE(store.Set("PlayerData_Level", c.stored));
        ASSERT_TRUE(store.Set("PlayerData_LastGift", "Tuesday"));
        // Commits the damage as well. If the repair were not committed later, DiscardUnflushed
        // would bring the damaged text back and the last check would fail.
        ASSERT_TRUE(store.Flush());
        GameRun run(world, store);
        // Must be set before Initialize, because the load is what checks the stored value against
        // it.
        run.level.validRange = IntRange{1, 1000};
        run.storage.Initialize();

        EXPECT_FALSE(run.storage.LoadedClean());
        EXPECT_EQ(run.level.Value(), c.expected);
        EXPECT_EQ(run.language.Value(), SystemLanguage::French) << "a good value stays";
        EXPECT_EQ(run.lastGift.Value(),
            c.copied ? *DateTime::FromParts(2024, 3, 5, 14, 7, 9)
                     : *DateTime::FromParts(2020, 1, 1));
        std::vector<DamagedValue> damaged = run.storage.DamagedValues();
        // The unstored list is not counted as damaged. The two entries come in the order in which
        // the bucket was given its variables.
        ASSERT_EQ(damaged.size(), 2u);
        EXPECT_EQ(damaged[0].variable, &run.level);
        EXPECT_EQ(damaged[0].fromCopy, c.fromCopy);
        EXPECT_EQ(damaged[1].variable, &run.lastGift);
        // The copy is judged for each variable by itself: in the last case the date is taken from
        // it although its level is refused.
        EXPECT_EQ(damaged[1].fromCopy, c.copied.has_value());
        EXPECT_TRUE(log.Has(c.fromCopy ? "takes the value the saved game's copy holds"
                                       : "copy holds no better value"));
        world.frames.Step();
        store.memory.DiscardUnflushed();
        EXPECT_EQ(store.Get("PlayerData_Level"), std::to_string(c.expected))
            << "the repair is saved";
    }

    // The counterpart: keys that the store does not hold leave the load clean.
    StorageWorld world;
    RecordingStore store;
    ASSERT_TRUE(store.Set(StorageSystem::MarkerKey, "true"));
    ASSERT_TRUE(store.Set("PlayerData_Level", "12"));
    GameRun run(world, store);
    run.storage.Initialize();
    EXPECT_TRUE(run.storage.LoadedClean());
}

// Saves that start failing are reported once, with what they meet, until that changes
// or saving has worked in between; the buckets go on trying meanwhile.
TEST(StorageSystemTest, CommitsThatStartFailingAreReported)
{
    StorageWorld world;
    RecordingStore store;
    GameRun run(world, store);
    std::vector<CommitFailure> heard;
    Subscription listening = run.storage.onSaveFailing.Subscribe(
        [&](CommitFailure failure) { heard.push_back(failure); });
    run.storage.Initialize();
    world.frames.Step();
    EXPECT_TRUE(heard.empty());

    store.memory.FailFlushes("disk full", CommitFailure::DiskFull);
    run.level.SetValue(2);
    // However often the bucket tries during this run, the same failure is heard once.
    world.frames.Run(0.5);
    EXPECT_EQ(heard, std::vector<CommitFailure>{CommitFailure::DiskFull});
    // The level is still unsaved, so the next attempt meets a different failure, and that change
    // is reported.
    store.memory.FailFlushes("read-only", CommitFailure::ReadOnly);
    world.frames.Step();
    // Flushing works again, and the pending 2 is saved without another SetValue.
    store.memory.FailFlushes(std::nullopt);
    world.frames.Run(0.5);
    store.memory.DiscardUnflushed();
    EXPECT_EQ(store.Get("PlayerData_Level"), "2");
    // The same failure as the first one, but a save has succeeded in between, so it is reported
    // anew.
    store.memory.FailFlushes("disk full", CommitFailure::DiskFull);
    run.level.SetValue(3);
    world.frames.Step();
    EXPECT_EQ(heard,
        (std::vector<CommitFailure>{
            CommitFailure::DiskFull, CommitFailure::ReadOnly, CommitFailure::DiskFull}));
}

TEST(StorageSystemTest, TheSettingsOrderTheBucketsAndCanTurnLoadingOff)
{
    {
        LogCatcher log;
        // "ghost" names no bucket, so it is logged and adds nothing; "systems" is left out of the
        // list, so it is logged and placed after the named ones.
        StorageWorld world(R"({"useKeyValueStore":true,"gameData":["game","ghost"]})");
        RecordingStore store;
        GameRun run(world, store);
        run.storage.Initialize();
        ASSERT_EQ(run.storage.Buckets().size(), 2u);
        EXPECT_EQ(run.storage.Buckets()[0], &run.game);
        EXPECT_EQ(run.storage.Buckets()[1], &run.systems) << "a forgotten bucket still loads";
        EXPECT_TRUE(log.Has("ghost"));
        EXPECT_TRUE(log.Has("\"systems\" is missing"));
    }
    {
        // The marker and a level of 12 are in the store, so the default of 1 shows that the
        // setting alone kept them from loading.
        StorageWorld world(R"({"useKeyValueStore":false,"gameData":["systems","game"]})");
        RecordingStore store;
        ASSERT_TRUE(store.Set(StorageSystem::MarkerKey, "true"));
        ASSERT_TRUE(store.Set("PlayerData_Level", "12"));
        GameRun run(world, store);
        run.storage.Initialize();
        EXPECT_EQ(run.level.Value(), 1);
        EXPECT_FALSE(run.storage.loaded());
    }
}

TEST(StorageSystemTest, AKeyUsedTwiceIsReported)
{
    LogCatcher log;
    StorageWorld world;
    RecordingStore store;
    GameRun run(world, store);
    // Shares its key with the level but goes into the other bucket, so the check has to compare
    // keys across buckets.
    IntVariable clash(run.dispatcher, "PlayerData_Level", 0);
    run.systems.Add(clash);
    run.storage.Initialize();
    EXPECT_TRUE(log.Has("\"PlayerData_Level\" is used in bucket"));
}

TEST(StorageSystemTest, TheShippedSettingsAreReadable)
{
    BuiltInResources shipped(std::filesystem::path(VISTREL_SOURCE_DIR) / "assets" / "config");
    auto settings = shipped.LoadRecord<QuillmereGameConfig_Storage>("GameConfig_Storage");
    ASSERT_TRUE(settings) << settings.ErrorMessage();
    // A result without an error may still hold no record, so both layers are checked before the
    // settings are read.
    ASSERT_TRUE(settings->has_value());
    EXPECT_TRUE((*settings)->useKeyValueStore);
    EXPECT_FALSE((*settings)->gameData.empty());
}

// Two runs of the game on one SQLite file: what the first changed, and only that, is
// there for the second.
TEST(StorageSystemTest, ChangedValuesSurviveARestartOnTheDeviceStore)
{
    StorageWorld world;
    std::filesystem::path file = world.folder.path / "data" / "store.db";
    {
        auto opened = KeyValueStoreSqlite::Open(file);
        ASSERT_TRUE(opened) << opened.ErrorMessage();
        GameRun first(world, *opened->store);
        first.storage.Initialize();
        world.frames.Step();
        // Two changes before the next frame: the later one is what the file must hold.
        first.level.SetValue(2);
        first.level.SetValue(3);
        first.seen.Add(3);
        first.language.SetValue(SystemLanguage::Japanese);
        world.frames.Step();
        world.frames.Step();
        // Quitting here without any further save: everything must already be on disk.
    }
    // The block above has ended the first run and released its store, so the file is read back as
    // a new start would find it.
    auto reopened = KeyValueStoreSqlite::Open(file);
    ASSERT_TRUE(reopened) << reopened.ErrorMessage();
    EXPECT_TRUE(reopened->problem.empty()) << reopened->problem;
    // The date was never changed, so its key is absent, and the second run gets it from the
    // default.
    EXPECT_EQ(reopened->store->Keys(),
        (Keys{"Language", "PlayerData_Level", "PlayerData_Seen",
            std::string(StorageSystem::MarkerKey)}));
    EXPECT_EQ(reopened->store->Get("PlayerData_Level"), "3");
    EXPECT_EQ(reopened->store->Get("PlayerData_Seen"), "3,");
    EXPECT_EQ(reopened->store->Get("Language"), "Japanese");

    GameRun second(world, *reopened->store);
    second.storage.Initialize();
    EXPECT_TRUE(second.storage.loaded());
    EXPECT_EQ(second.level.Value(), 3);
    EXPECT_EQ(second.seen.Value(), std::vector<int32_t>{3});
    EXPECT_EQ(second.language.Value(), SystemLanguage::Japanese);
    EXPECT_EQ(second.lastGift.Value(), *DateTime::FromParts(2020, 1, 1));
}
