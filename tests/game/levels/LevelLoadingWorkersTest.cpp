// Loading a level with its pictures read and decoded on worker threads, as the game is
// wired: every picture asked for at once, results taken over only when the dispatcher
// runs, the asset system's hold let go, stored pictures ready before the board asks, and
// nothing called back for a load that is gone.

#include "game/levels/LevelManager.h"

#include "engine/codec/Base64.h"
#include "engine/core/WorkerPool.h"

#include "LevelLoadingSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

using namespace vistrel;
using vistrel::testing::BuiltLevelStore;
using vistrel::testing::Capture;
using vistrel::testing::LoadingWorld;
using vistrel::testing::Nothing;
using vistrel::testing::Outcome;

namespace {

// Keeps the pool's one thread busy until opened, so what the load asks for stays queued.
class Gate {
public:
    Task<void> Hold(WorkerPool& pool)
    {
        std::shared_future<void> opened = _opened.get_future().share();
        auto job = [opened] {
            opened.wait();
            return 0;
        };
        auto waiting = pool.Run(std::move(job));
        co_await waiting;
    }
    void Open() { _opened.set_value(); }

private:
    std::promise<void> _opened;
};

bool HoldsPictures(const AssetManagementSystem& ams)
{
    for (const auto& [address, entry] : ams.InMemory())
        if (address.find("atlas.spriteatlas") != std::string::npos)
            return true;
    return false;
}

// Level 21 loaded (the window downloaded, its pictures ready) on a pool of one thread.
std::unique_ptr<LoadingWorld> AtStoredLevel()
{
    auto world = std::make_unique<LoadingWorld>(BuiltLevelStore(), 1);
    world->currentLevel.SetValue(21);
    EXPECT_EQ(world->Load(), true);
    world->FinishFill();
    return world;
}

} // namespace

TEST(LevelLoadingWorkersTest, AShippedLevelsPicturesAreAskedForAtOnceAndHandedOverTogether)
{
    LoadingWorld world(BuiltLevelStore(), 1);
    ASSERT_EQ(world.Load(), true);
    EXPECT_FALSE(HoldsPictures(world.ams)) << "handed over, the pictures are the board's alone";
    const int count = world.manager.DifferenceCount();
    world.manager.levelImage.reset();
    world.manager.differenceImages.clear();

    Gate gate;
    ScheduleHandle holding = world.frames.scheduler.Start(gate.Hold(*world.workers));
    Outcome<Nothing> outcome;
    ScheduleHandle running
        = world.frames.scheduler.Start(Capture(world.manager.DownloadData(1), outcome));
    EXPECT_EQ(world.workers->Pending(), size_t(1 + 1 + count)) << "the base and every patch";

    gate.Open();
    world.workers->WaitForIdle();
    EXPECT_FALSE(outcome.ended) << "decoded, but not taken over before the dispatcher runs";
    EXPECT_FALSE(world.manager.levelImage);
    world.frames.Step();
    ASSERT_TRUE(outcome.ended);
    EXPECT_FALSE(outcome.error) << outcome.ErrorText();
    ASSERT_TRUE(world.manager.levelImage);
    EXPECT_GT(world.manager.levelImage->pixels.width, 0);
    ASSERT_EQ(world.manager.differenceImages.size(), size_t(count));
    for (const auto& patch : world.manager.differenceImages)
        EXPECT_TRUE(patch && !patch->pixels.Empty());
    EXPECT_FALSE(HoldsPictures(world.ams));
}

TEST(LevelLoadingWorkersTest, AStoredLevelsPicturesAreDecodedAtOnceAndReadyBeforeTheBoardAsks)
{
    std::unique_ptr<LoadingWorld> world = AtStoredLevel();
    const int count = world->manager.DifferenceCount();

    Gate gate;
    ScheduleHandle holding = world->frames.scheduler.Start(gate.Hold(*world->workers));
    Outcome<bool> outcome;
    ScheduleHandle running
        = world->frames.scheduler.Start(Capture(world->manager.ResetLevelData(), outcome));
    EXPECT_EQ(world->workers->Pending(), size_t(1 + 1 + count));
    gate.Open();
    world->workers->WaitForIdle();
    EXPECT_FALSE(outcome.ended);
    world->frames.Step();
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.value, true) << outcome.ErrorText();

    // Ready: the same pictures on every ask, not decoded anew.
    auto base = world->manager.LevelImage();
    ASSERT_TRUE(base) << base.ErrorMessage();
    EXPECT_EQ(*base, *world->manager.LevelImage());
    EXPECT_EQ((*base)->pixels.width, 1080);
    EXPECT_EQ((*base)->filter, TextureFilter::Linear);
    for (int patch = 0; patch < count; ++patch) {
        auto picture = world->manager.GetLevelDifference(patch);
        ASSERT_TRUE(picture) << picture.ErrorMessage();
        EXPECT_EQ(*picture, *world->manager.GetLevelDifference(patch));
        EXPECT_EQ((*picture)->filter, TextureFilter::Point);
    }
    // The win screen, once the level number went up, shows the same ones.
    world->currentLevel.SetValue(22);
    EXPECT_EQ(*world->manager.WinLevelImage(), *base);
}

// A damaged stored picture is found on the workers as it is in the frame: the record is
// dropped and the level downloaded again.
TEST(LevelLoadingWorkersTest, AStoredRecordWithADamagedPictureIsDroppedAndDownloadedAgain)
{
    for (int threads : {0, 2}) {
        SCOPED_TRACE(std::to_string(threads) + " worker threads");
        LoadingWorld world(BuiltLevelStore(), threads);
        world.currentLevel.SetValue(21);
        ASSERT_EQ(world.Load(), true);
        world.FinishFill();

        // Its header still reads, so only decoding it finds the damage.
        LevelData damaged = *world.Slot(0).Value();
        Result<DecodedBytes> png = Base64::Decode(damaged.DifferenceSpritesBase64[0]);
        ASSERT_TRUE(png);
        png->resize(png->size() / 2);
        damaged.DifferenceSpritesBase64[0] = Base64::Encode(*png);
        world.levelBatch[0]->SetValue(damaged);
        const int before = world.RequestsForFolder(21);

        ASSERT_EQ(world.Load(), true);
        EXPECT_GT(world.RequestsForFolder(21), before);
        EXPECT_TRUE(world.manager.GetLevelDifference(0)) << "the downloaded copy shows";
    }
}

TEST(LevelLoadingWorkersTest, ALoadThatIsGoneWhileItsPicturesDecodeCallsNothing)
{
    for (bool destroyOwner : {false, true}) {
        SCOPED_TRACE(destroyOwner ? "owner destroyed" : "load cancelled");
        std::unique_ptr<LoadingWorld> world = AtStoredLevel();
        Gate gate;
        ScheduleHandle holding = world->frames.scheduler.Start(gate.Hold(*world->workers));
        Outcome<bool> outcome;
        ScheduleHandle running
            = world->frames.scheduler.Start(Capture(world->manager.ResetLevelData(), outcome));
        ASSERT_GT(world->workers->Pending(), 1u);
        const size_t reports = world->progress.size();

        if (destroyOwner) {
            gate.Open();
            world.reset();
            EXPECT_FALSE(outcome.ended);
            continue;
        }
        running.Cancel();
        gate.Open();
        world->workers->WaitForIdle();
        for (int frame = 0; frame < 3; ++frame)
            world->frames.Step();
        EXPECT_FALSE(outcome.ended);
        EXPECT_EQ(world->progress.size(), reports);
    }
}
