/*
 * Checks when a bucket of variables writes to the store and which keys it writes. A changed
 * variable becomes dirty, and the bucket saves it on a later frame step or at once when a save
 * event fires; the storage system then commits to a recording store. The fixture wires these
 * together, and each test calls StartStorage when it wants the storage ready. Tests then compare
 * the keys written since the last TakeWrites and the commits since the start.
 */
#include "framework/variables/QuillmereGameData.h"
#include "framework/variables/BoolVariable.h"
#include "framework/variables/Dispatcher.h"
#include "framework/variables/IntVariable.h"
#include "framework/variables/StorageSystem.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

using namespace vistrel;
using vistrel::testing::RecordingStore;
using Keys = std::vector<std::string>;

namespace {

// One bucket that saves on change, with three variables, on a memory store.
class QuillmereGameDataTest : public ::testing::Test {
protected:
    // The body runs after all members are built, so the bucket can take variables declared below
    // it. The bucket is enabled last, once its flag, variables and save events are in place.
    QuillmereGameDataTest()
    {
        bucket._saveOnChange = true;
        bucket.Add(lives);
        bucket.Add(hints);
        bucket.Add(music);
        bucket.saveEvents = {pause};
        for (PersistentVariable* variable : bucket.dataVariables)
            variable->OnEnable();
        bucket.OnEnable();
    }

    // Start-up may write and commit on its own, so those writes are dropped and the commit count
    // becomes the baseline.
    void StartStorage()
    {
        storage.Initialize();
        store.TakeWrites();
        commitsAtStart = store.Commits();
    }
    int CommitsSinceStart() const { return store.Commits() - commitsAtStart; }

    // Declaration order matters: each member is built from ones above it, and destruction runs in
    // reverse, so the variables go before the dispatcher they use.
    vistrel::testing::StorageWorld world;
    vistrel::testing::FrameStepper& frames = world.frames;
    Dispatcher dispatcher{frames.scheduler};
    RecordingStore store;
    StorageSystem storage{world.context, store};
    QuillmereGameData bucket{storage, "game"};
    IntVariable lives{dispatcher, "PlayerData_Lives", 5};
    IntVariable hints{dispatcher, "PlayerData_Hints", 3};
    BoolVariable music{dispatcher, "Music", true};
    CallbackList<> pause;
    int commitsAtStart = 0;
};

} // namespace

TEST_F(QuillmereGameDataTest, ManyChangesInAFrameMakeOneSaveOfOnlyTheChangedVariables)
{
    StartStorage();
    lives.SetValue(4);
    lives.SetValue(3);
    hints.SetValue(9);
    lives.SetValue(2);
    frames.Step();
    // Three sets of lives collapse into one write holding the last value, 2, and both keys share
    // one commit.
    EXPECT_EQ(store.TakeWrites(), (Keys{"PlayerData_Lives", "PlayerData_Hints"}));
    EXPECT_EQ(CommitsSinceStart(), 1);
    EXPECT_EQ(store.memory.Get("PlayerData_Lives"), "2");
    EXPECT_EQ(store.memory.Get("PlayerData_Hints"), "9");
    EXPECT_FALSE(lives.IsDirty());

    frames.Step();
    frames.Step();
    EXPECT_TRUE(store.TakeWrites().empty());
    EXPECT_EQ(CommitsSinceStart(), 1) << "nothing changed, nothing saved";
}

TEST_F(QuillmereGameDataTest, ChangesMadeBySubscribersJoinTheSameSave)
{
    StartStorage();
    // Setting lives to 4 makes the subscriber set hints to 40 during the same frame step, before
    // the save is made.
    auto chained = lives.Subscribe([&] { hints.SetValue(lives.Value() * 10); });
    lives.SetValue(4);
    frames.Step();
    EXPECT_EQ(store.TakeWrites(), (Keys{"PlayerData_Lives", "PlayerData_Hints"}));
    EXPECT_EQ(CommitsSinceStart(), 1);
}

TEST_F(QuillmereGameDataTest, ASaveBeforeTheStorageIsReadyWaitsFrameByFrame)
{
    // Not a first run, so the load keeps the early value (its key is not stored).
    ASSERT_TRUE(store.memory.Set(StorageSystem::MarkerKey, "true"));
    lives.SetValue(1);
    frames.Step();
    // Neither the frame nor the save event can write yet, but the change must not be lost.
    pause.Invoke();
    frames.Step();
    EXPECT_TRUE(store.TakeWrites().empty());
    // This also clears the recorded writes, so the key found below was written by the frame after
    // it.
    StartStorage();
    frames.Step();
    EXPECT_EQ(store.TakeWrites(), Keys{"PlayerData_Lives"});
    EXPECT_EQ(store.memory.Get("PlayerData_Lives"), "1");
}

TEST_F(QuillmereGameDataTest, ASaveEventSavesAtOnceAndForceSaveWritesEverything)
{
    StartStorage();
    music.SetValue(false);
    // No frame is stepped between the change and the check, so the write comes from the event
    // itself.
    pause.Invoke();
    EXPECT_EQ(store.TakeWrites(), Keys{"Music"});
    EXPECT_EQ(CommitsSinceStart(), 1);

    bucket.ForceSave();
    // Lives and hints never changed, yet a forced save writes them too, hints with its default of
    // 3.
    EXPECT_EQ(store.TakeWrites(), (Keys{"PlayerData_Lives", "PlayerData_Hints", "Music"}));
    EXPECT_EQ(store.memory.Get("PlayerData_Hints"), "3");
}

TEST_F(QuillmereGameDataTest, WithoutSaveOnChangeOnlyTheSaveEventsSave)
{
    // The flag is switched while the bucket is disabled, so that enabling it again starts with the
    // new setting.
    bucket.OnDisable();
    bucket._saveOnChange = false;
    bucket.OnEnable();
    StartStorage();
    hints.SetValue(0);
    frames.Run(1);
    EXPECT_TRUE(store.TakeWrites().empty());
    pause.Invoke();
    EXPECT_EQ(store.TakeWrites(), Keys{"PlayerData_Hints"});

    bucket.OnDisable();
    hints.SetValue(1);
    pause.Invoke();
    frames.Step();
    EXPECT_TRUE(store.TakeWrites().empty()) << "a disabled bucket listens to nothing";
}

TEST_F(QuillmereGameDataTest, AFailedCommitIsLoggedOnceAndRetriedUntilTheDiskTakesIt)
{
    vistrel::testing::LogCatcher log;
    StartStorage();
    store.memory.FailFlushes("disk full");
    lives.SetValue(1);
    // The commit keeps failing throughout these frames, yet the error may appear in the log only
    // once.
    frames.Run(0.5);
    EXPECT_EQ(
        std::ranges::count_if(log.lines, [](auto& l) { return l.find("disk full") != l.npos; }), 1);

    store.memory.FailFlushes(std::nullopt);
    frames.Step();
    // Throws away whatever was not flushed, so finding the value afterwards proves that the retry
    // really committed it.
    store.memory.DiscardUnflushed();
    EXPECT_EQ(store.memory.Get("PlayerData_Lives"), "1");
    frames.Step();
    EXPECT_EQ(CommitsSinceStart(), 1) << "no more retries once it worked";
}
