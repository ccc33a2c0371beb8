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
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace vistrel;
using vistrel::testing::BuiltLevelStore;
using vistrel::testing::Capture;
using vistrel::testing::ContentFixture;
using vistrel::testing::LoadingWorld;
using vistrel::testing::Nothing;
using vistrel::testing::Outcome;
using vistrel::testing::StoreFixture;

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

// The threads the level manager's picture decoder was called on.
class DecoderThreads {
public:
    PictureDecoder Decoder()
    {
        return [this](std::span<const uint8_t> png, const PngLimits& limits) {
            {
                std::lock_guard lock(_mutex);
                _threads.push_back(std::this_thread::get_id());
            }
            return Png::Decode(png, limits);
        };
    }
    size_t Calls() const
    {
        std::lock_guard lock(_mutex);
        return _threads.size();
    }
    size_t CallsOn(std::thread::id thread) const
    {
        std::lock_guard lock(_mutex);
        return static_cast<size_t>(std::count(_threads.begin(), _threads.end(), thread));
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::thread::id> _threads;
};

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

// A downloaded level's pictures are checked on the workers, and the level is played only
// once the check is back through the dispatcher; the levels filled in behind it likewise.
TEST(LevelLoadingWorkersTest, ADownloadedLevelsPicturesAreCheckedOnTheWorkers)
{
    LoadingWorld world(BuiltLevelStore(), 1);
    DecoderThreads decoded;
    world.manager.pictureDecoder = decoded.Decoder();
    world.currentLevel.SetValue(21);

    Gate gate;
    ScheduleHandle holding = world.frames.scheduler.Start(gate.Hold(*world.workers));
    Outcome<bool> outcome;
    ScheduleHandle running
        = world.frames.scheduler.Start(Capture(world.manager.ResetLevelData(), outcome));
    // Behind the gate: the check of the level to play, and nothing of the levels after it.
    EXPECT_TRUE(world.StepUntil([&] { return world.workers->Pending() == 1 + 1; }))
        << world.workers->Pending() << " jobs";
    world.frames.Step();
    EXPECT_EQ(world.workers->Pending(), 1u + 1u);
    EXPECT_EQ(decoded.Calls(), 0u);
    EXPECT_FALSE(world.Slot(0).HasRecord() && !world.Slot(0).Value()->IsEmpty())
        << "nothing is stored before its pictures have passed";

    gate.Open();
    ASSERT_TRUE(world.StepUntil([&] { return outcome.ended; }));
    EXPECT_EQ(outcome.value, true) << outcome.ErrorText();
    world.FinishFill();
    EXPECT_EQ(decoded.CallsOn(std::this_thread::get_id()), 0u) << "none in the frame";
    size_t pictures = 0;
    for (int slot = 0; slot < 10; ++slot) {
        ASSERT_TRUE(world.Slot(slot).HasRecord());
        const LevelData& record = *world.Slot(slot).Value();
        EXPECT_EQ(record.levelID, 21 + slot);
        EXPECT_FALSE(record.BaseSpriteBase64.empty());
        EXPECT_EQ(record.DifferenceSpritesBase64.size(), size_t(record.DiffCount));
        pictures += 1 + size_t(record.DiffCount);
    }
    // Each checked once, and the level to play's decoded once more for the board.
    EXPECT_EQ(decoded.Calls(), pictures + 1 + size_t(world.manager.DifferenceCount()));
}

// Decoded on the workers or in the frame, a damaged downloaded picture is refused with
// the same words: the level to play fails to load, a later level keeps its slot empty.
TEST(LevelLoadingWorkersTest, ADamagedDownloadedPictureIsRefusedOnTheWorkersAsInTheFrame)
{
    struct Case {
        const char* what;
        int folder;
        std::string error;
    };
    const Case cases[] = {
        {"the level to play", 21, "level 21: 21/mix_2.png is not a usable picture (PNG decode"},
        {"a later level", 24, ""},
    };
    for (int threads : {0, 2}) {
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(test.what) + ", " + std::to_string(threads) + " threads");
            TempFolder temp;
            StoreFixture store(temp.Path());
            store.WriteLevels(21, 30, 2);
            // Its header still reads, so only decoding it finds the damage.
            std::vector<uint8_t> cut = ContentFixture::Picture(12, 10, 7);
            cut.resize(cut.size() / 2);
            store.WriteFile("levels/" + std::to_string(test.folder) + "/mix_2.png", cut);
            LoadingWorld world(store.Root(), threads);
            world.currentLevel.SetValue(21);

            Outcome<bool> loaded = world.Run(world.manager.ResetLevelData());
            if (!test.error.empty()) {
                ASSERT_TRUE(loaded.error);
                EXPECT_NE(loaded.ErrorText().find(test.error), std::string::npos)
                    << loaded.ErrorText();
                EXPECT_TRUE(world.SlotId(0).empty()) << "nothing stored";
                continue;
            }
            EXPECT_EQ(loaded.value, true) << loaded.ErrorText();
            world.FinishFill();
            EXPECT_EQ(world.SlotId(0), "F21");
            EXPECT_EQ(world.SlotId(test.folder - 21), "") << "refused, left empty";
            EXPECT_EQ(world.SlotId(test.folder - 20), "F" + std::to_string(test.folder + 1));
        }
    }
}
