// Making the current level ready: shipped levels through the asset management system,
// remote ones from the window of stored records, the window moved, downloaded whole or
// filled in the background from a level store served on 127.0.0.1.

#include "game/levels/LevelManager.h"

#include "game/levels/LevelLoadError.h"

#include "LevelLoadingSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vistrel;
using vistrel::testing::BuiltContent;
using vistrel::testing::BuiltLevelStore;
using vistrel::testing::ClosedStoreUrl;
using vistrel::testing::ExpectBuiltWindowAt;
using vistrel::testing::LoadingWorld;
using vistrel::testing::ReadText;
using vistrel::testing::StoreFixture;
using vistrel::testing::StoreId;

namespace {

LevelData ShippedLevelData(int asset)
{
    auto parsed = ParseLevelDataFile(
        ReadText(BuiltContent() / "Levels" / std::to_string(asset) / "data.json"), "shipped");
    EXPECT_TRUE(parsed.Ok()) << parsed.ErrorMessage();
    return parsed ? *parsed : LevelData{};
}

// Gives 0 for a file that does not parse, without failing the test; the request counts built on it
// would then be too low and not match.
int StoreDiffCount(int folder)
{
    auto parsed = ParseLevelDataFile(
        ReadText(BuiltLevelStore() / "levels" / std::to_string(folder) / "data.json"), "store");
    return parsed ? parsed->DiffCount : 0;
}

// One data.json and one base.png, plus a patch for each difference.
int FilesOfFolder(int folder)
{
    return 2 + StoreDiffCount(folder);
}

// Marks every difference, those found earlier included. The comparison would fail if marking one
// twice counted it twice, since the count would then pass the number of differences.
bool AllFound(LevelManager& manager)
{
    for (int id = 0; id < manager.DifferenceCount(); ++id)
        manager.MarkDifference(id);
    return manager.CurrentFoundDifferenceCount() == manager.DifferenceCount();
}

} // namespace

// ============================================================================
// Shipped levels
// ============================================================================

TEST(LevelLoadingTest, FirstStartAtLevelOneNeedsNoNetworkAndFillsNothing)
{
    LoadingWorld world;
    EXPECT_EQ(world.Load(), true);

    EXPECT_EQ(world.server.Requests(), 0);
    EXPECT_EQ(world.batchOffset.Value(), 1);
    EXPECT_FALSE(world.manager.FillingWindow());
    for (int slot = 0; slot < 10; ++slot)
        EXPECT_EQ(world.SlotId(slot), "") << slot;
    const LevelData shipped = ShippedLevelData(1);
    ASSERT_TRUE(world.currentLevelData.HasRecord());
    EXPECT_EQ(world.currentLevelData.Value()->ID, shipped.ID);
    EXPECT_EQ(world.currentLevelData.Value()->levelID, 1);
    EXPECT_EQ(world.manager.DifferenceCount(), shipped.DiffCount);

    auto base = world.manager.LevelImage();
    ASSERT_TRUE(base) << base.ErrorMessage();
    EXPECT_GT((*base)->pixels.width, 0);
    EXPECT_EQ((*base)->filter, TextureFilter::Linear);
    EXPECT_EQ(*base, world.manager.levelImage) << "a shipped level's pictures are the loaded ones";
    ASSERT_EQ(world.manager.differenceImages.size(), size_t(shipped.DiffCount));
    auto patch = world.manager.GetLevelDifference(shipped.DiffCount - 1);
    ASSERT_TRUE(patch) << patch.ErrorMessage();
    EXPECT_EQ((*patch)->filter, TextureFilter::Point);
    EXPECT_FALSE(world.manager.GetLevelDifference(shipped.DiffCount));
}

TEST(LevelLoadingTest, AShippedLevelReportsHalfThenClimbsToOneWithEachPicture)
{
    LoadingWorld world;
    world.currentLevel.SetValue(2);
    const int differences = ShippedLevelData(2).DiffCount;
    ASSERT_EQ(world.Load(), true);

    std::vector<float> expected{0.5f, 0.6f};
    for (int read = 1; read <= differences + 1; ++read)
        expected.push_back(0.6f + 0.4f * float(read) / float(differences + 1));
    ASSERT_EQ(world.progress.size(), expected.size());
    for (size_t index = 0; index < expected.size(); ++index)
        EXPECT_FLOAT_EQ(world.progress[index], expected[index]) << index;
    EXPECT_EQ(world.progress.back(), 1.0f);
}

TEST(LevelLoadingTest, ALevelNumberBelowOneIsRaisedToOne)
{
    LoadingWorld world;
    world.currentLevel.SetValue(-3);
    EXPECT_EQ(world.Load(), true);
    EXPECT_EQ(world.currentLevel.Value(), 1);
}

TEST(LevelLoadingTest, AShippedLevelThatIsMissingLeavesTheLoadWithAnError)
{
    LoadingWorld world;
    // The order list sends level 1 to shipped level 77, which the build does not have.
    world.levelOrder.SetValue({77});
    // Run directly, because Load would turn the error that is wanted here into a failed
    // expectation.
    auto loaded = world.Run(world.manager.ResetLevelData());
    EXPECT_TRUE(loaded.error);
    EXPECT_NE(loaded.ErrorText().find("Levels/77/data.json"), std::string::npos)
        << loaded.ErrorText();
}

// ============================================================================
// The window of remote levels
// ============================================================================

TEST(LevelLoadingTest, AtLevelTwelveTheFillFetchesLevelTwentyOneIntoTheLastSlot)
{
    LoadingWorld world;
    // The window covers levels 12 to 21. Levels up to 20 are shipped, so slots 0 to 8 stay empty
    // and only slot 9, for level 21, needs the store.
    world.currentLevel.SetValue(12);
    ASSERT_EQ(world.Load(), true);
    world.FinishFill();

    EXPECT_EQ(world.batchOffset.Value(), 12);
    for (int slot = 0; slot < 9; ++slot)
        EXPECT_EQ(world.SlotId(slot), "") << "local levels never enter the window";
    ASSERT_TRUE(world.Slot(9).HasRecord());
    EXPECT_EQ(world.Slot(9).Value()->ID, StoreId(21));
    EXPECT_EQ(world.Slot(9).Value()->levelID, 21);
    EXPECT_TRUE(world.Slot(9).Value()->IsComplete());
    EXPECT_EQ(world.Slot(9).Value()->DifferenceSpritesBase64.size(), size_t(StoreDiffCount(21)));
    // The total equals the files of folder 21, so no other folder and no index.json was asked for,
    // and no file twice.
    EXPECT_EQ(world.server.Requests(), FilesOfFolder(21));
    EXPECT_EQ(world.RequestsForFolder(21), FilesOfFolder(21));
}

TEST(LevelLoadingTest, WinningLevelTwentyOneShiftsTheWindowAndRefillsItsEnd)
{
    LoadingWorld world;
    world.currentLevel.SetValue(21);
    ASSERT_EQ(world.Load(), true);
    world.FinishFill();
    ExpectBuiltWindowAt(world, 21);
    const int requested = world.server.Requests();

    // Level 22 is played from the window at once: the load ends in its first step.
    world.currentLevel.SetValue(22);
    vistrel::testing::Outcome<bool> loaded;
    ScheduleHandle running
        = world.frames.scheduler.Start(Capture(world.manager.ResetLevelData(), loaded));
    ASSERT_TRUE(loaded.ended);
    EXPECT_EQ(loaded.value, true);
    EXPECT_EQ(world.currentLevelData.Value()->ID, StoreId(22));
    EXPECT_EQ(world.currentLevelData.Value()->levelID, 22);
    EXPECT_EQ(world.batchOffset.Value(), 22);
    EXPECT_EQ(world.SlotId(0), StoreId(22));
    EXPECT_EQ(world.SlotId(8), StoreId(30));
    EXPECT_EQ(world.SlotId(9), "");
    EXPECT_EQ(world.progress.back(), 1.0f);

    world.FinishFill();
    ExpectBuiltWindowAt(world, 22);
    EXPECT_EQ(world.server.Requests(), requested + FilesOfFolder(31))
        << "only level 31 was fetched";
}

// A new install with restored progress: the level to play comes first, alone, and the
// rest of its window behind it.
TEST(LevelLoadingTest, JumpingOutsideTheWindowDownloadsTheLevelBeforePlayAndTheWindowBehindIt)
{
    LoadingWorld world;
    world.currentLevel.SetValue(21);
    ASSERT_EQ(world.Load(), true);
    world.FinishFill();

    world.currentLevel.SetValue(40);
    world.progress.clear();
    world.events.clear();
    ASSERT_EQ(world.Load(), true);
    EXPECT_EQ(world.currentLevelData.Value()->ID, StoreId(40));
    EXPECT_EQ(world.batchOffset.Value(), 40);
    EXPECT_EQ(world.SlotId(0), StoreId(40));
    EXPECT_EQ(world.RequestsForFolder(40), FilesOfFolder(40));
    for (int slot = 1; slot < 10; ++slot) {
        const std::string id = world.SlotId(slot);
        EXPECT_TRUE(id.empty() || id == StoreId(40 + slot)) << "levels 22 ... 30 went";
    }
    // The level's data file and its pictures came in downloads of their own, before any
    // other level's.
    auto events = world.EventsNamed("vtl_image_download");
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0]->parameters.at(1).ValueText(), "40/data.json");
    EXPECT_TRUE(events[1]->parameters.at(1).ValueText().starts_with("40/base.png,"));
    EXPECT_EQ(events[1]->parameters.at(1).ValueText().find("41/"), std::string::npos);
    world.FinishFill();
    ExpectBuiltWindowAt(world, 40);
    for (int folder = 40; folder < 50; ++folder)
        EXPECT_EQ(world.RequestsForFolder(folder), FilesOfFolder(folder)) << folder;

    // The level's data file 0 to 0.1, its pictures 0.1 to 0.5, then ready (0.5) and
    // played (1); the fill behind it reports nothing.
    const std::vector<float>& progress = world.progress;
    ASSERT_GE(progress.size(), 4u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](float p) { return p <= 0.1f; }));
    EXPECT_TRUE(std::any_of(
        progress.begin(), progress.end(), [](float p) { return p > 0.1f && p < 0.5f; }));
    EXPECT_FLOAT_EQ(progress[progress.size() - 3], 0.5f) << "the last picture";
    EXPECT_FLOAT_EQ(progress[progress.size() - 2], 0.5f);
    EXPECT_EQ(progress.back(), 1.0f);
}

// The last patch of level 35 is missing. Pictures go six at a time, so patch 7 is asked
// for only once two of the others have come.
TEST(LevelLoadingTest, OneFailedPictureFailsOnlyItsOwnLevelAndKeepsWhatWasStored)
{
    TempFolder temp;
    StoreFixture store(temp.Path());
    for (int folder = 21; folder <= 40; ++folder)
        store.WriteLevel(folder, 7);
    LoadingWorld world(store.Root());
    world.currentLevel.SetValue(21);
    ASSERT_EQ(world.Load(), true);
    world.FinishFill();

    std::filesystem::remove(store.Root() / "levels/35/mix_7.png");
    world.events.clear();
    world.currentLevel.SetValue(31);
    EXPECT_EQ(world.Load(), true) << "level 31 needs only its own files";
    world.FinishFill();
    for (int slot = 0; slot < 10; ++slot)
        EXPECT_EQ(world.SlotId(slot), slot == 4 ? "" : "F" + std::to_string(31 + slot)) << slot;

    // The missing picture stops those of its level still on their way: the success event
    // lists the others that had come by then, in the order asked for.
    std::vector<std::string> pictures{"35/base.png"};
    for (int patch = 1; patch <= 7; ++patch)
        pictures.push_back("35/mix_" + std::to_string(patch) + ".png");
    std::vector<const vistrel::testing::Reported*> events;
    for (const auto* event : world.EventsNamed("vtl_image_download"))
        if (event->parameters.at(1).ValueText().starts_with("35/")
            && event->parameters.at(1).ValueText() != "35/data.json")
            events.push_back(event);
    ASSERT_EQ(events.size(), 2u) << "the pictures' two outcomes";
    const std::string listed = events[0]->parameters.at(1).ValueText();
    std::string came;
    int cameCount = 0;
    for (const std::string& path : pictures) {
        const std::string entry = path + (path == pictures.back() ? "" : ",");
        if (path != "35/mix_7.png" && listed.find(entry) != std::string::npos) {
            came += entry;
            ++cameCount;
        }
    }
    EXPECT_GE(cameCount, 2);
    EXPECT_EQ(events[0]->parameters,
        (std::vector<Parameter>{{"status", "success"}, {"download_paths", came}}));
    EXPECT_EQ(events[1]->parameters,
        (std::vector<Parameter>{{"status", "failed"}, {"download_paths", "35/mix_7.png"},
            {"fail_reason", "protocol_error; "}}));

    // As the level to play it cannot start without the file: nothing stored is lost.
    const std::string storedCurrent = world.currentLevelData.Serialized();
    world.currentLevel.SetValue(35);
    EXPECT_EQ(world.Load(), false);
    EXPECT_EQ(world.batchOffset.Value(), 35);
    for (int slot = 1; slot < 6; ++slot)
        EXPECT_EQ(world.SlotId(slot), "F" + std::to_string(35 + slot));
    EXPECT_EQ(world.currentLevelData.Serialized(), storedCurrent);

    // The next play press tries again and, with the file back, succeeds.
    store.WriteLevel(35, 7);
    EXPECT_EQ(world.Load(), true);
    EXPECT_EQ(world.SlotId(0), "F35");
    EXPECT_EQ(world.currentLevelData.Value()->ID, "F35");
}

TEST(LevelLoadingTest, WithoutTheNetworkARemoteLevelOutsideTheWindowAnswersFalse)
{
    LoadingWorld world;
    world.store.SetBaseUrl(ClosedStoreUrl());
    world.currentLevel.SetValue(25);
    EXPECT_EQ(world.Load(), false);
    // 0 is the offset the world starts with: a window that could not be downloaded is not moved
    // either.
    EXPECT_EQ(world.batchOffset.Value(), 0);
    EXPECT_FALSE(world.currentLevelData.HasRecord());
    for (int slot = 0; slot < 10; ++slot)
        EXPECT_FALSE(world.Slot(slot).HasRecord());
}

TEST(LevelLoadingTest, AFailedFillLeavesItsSlotsEmptyAndTheNextLoadAsksAgain)
{
    LoadingWorld world;
    world.currentLevel.SetValue(21);
    ASSERT_EQ(world.Load(), true);
    world.FinishFill();

    world.store.SetBaseUrl(ClosedStoreUrl());
    world.currentLevel.SetValue(23);
    ASSERT_EQ(world.Load(), true) << "level 23 was in the window";
    world.FinishFill();
    EXPECT_EQ(world.SlotId(7), StoreId(30));
    EXPECT_EQ(world.SlotId(8), "");
    EXPECT_EQ(world.SlotId(9), "");

    world.store.SetBaseUrl(world.server.Url("levels/"));
    world.currentLevel.SetValue(24);
    ASSERT_EQ(world.Load(), true);
    world.FinishFill();
    ExpectBuiltWindowAt(world, 24);
}

// A shift whose download then fails must leave the window saying which levels it holds,
// or the next press would shift it again and play one level's pictures as another's.
TEST(LevelLoadingTest, AShiftFollowedByAFailedDownloadKeepsEachLevelInItsSlot)
{
    TempFolder temp;
    StoreFixture store(temp.Path());
    for (int folder = 21; folder <= 35; ++folder)
        store.WriteLevel(folder, 2);
    LoadingWorld world(store.Root());
    world.server.Replace("levels/23/data.json", {'{'});
    world.currentLevel.SetValue(21);
    ASSERT_EQ(world.Load(), true);
    world.FinishFill();
    ASSERT_EQ(world.SlotId(2), "");

    world.store.SetBaseUrl(ClosedStoreUrl());
    world.currentLevel.SetValue(23);
    EXPECT_EQ(world.Load(), false);
    EXPECT_EQ(world.batchOffset.Value(), 23);
    EXPECT_EQ(world.SlotId(1), "F24");

    world.store.SetBaseUrl(world.server.Url("levels/"));
    world.server.Serve("levels/23/data.json");
    ASSERT_EQ(world.Load(), true);
    EXPECT_EQ(world.currentLevelData.Value()->ID, "F23");
    world.FinishFill();
    for (int slot = 0; slot < 10; ++slot)
        EXPECT_EQ(world.SlotId(slot), "F" + std::to_string(23 + slot)) << slot;
}

// The store's index.json decides where the remote sequence repeats; a download started
// before it has been read waits for it.
TEST(LevelLoadingTest, DownloadsWaitForTheStoresSizeAndWrapAfterIt)
{
    LoadingWorld world;
    world.manager.remoteLevelCount = 14900;
    world.manager.StartReadingRemoteLevelCount();
    world.currentLevel.SetValue(61);
    ASSERT_EQ(world.Load(), true);

    EXPECT_EQ(world.manager.remoteLevelCount, 60);
    EXPECT_EQ(world.server.Requests("levels/61/data.json"), 0);
    EXPECT_EQ(world.server.Requests("levels/1/data.json"), 1);
    EXPECT_EQ(world.currentLevelData.Value()->ID, StoreId(1));
    EXPECT_EQ(world.currentLevelData.Value()->levelID, 61);
    world.FinishFill();
    ExpectBuiltWindowAt(world, 61);
}

namespace {

// A launch of the level manager whose earlier runs read the store's size as `stored`
// (0: never), with the configured size 14900 as the game has it.
struct CountedLaunch {
    // The body runs after both members are built, so the manager can be given the address of
    // `last`. `world` has to be declared first, as `last` is built on its dispatcher.
    explicit CountedLaunch(int stored)
    {
        world.manager.remoteLevelCount = 14900;
        last.SetValue(stored);
        world.manager.lastRemoteLevelCount = &last;
    }
    void SetIndex(const std::string& text)
    {
        // Served in place of the built store's own index.json; the level folders stay as they are.
        world.server.Replace("levels/index.json", std::vector<uint8_t>(text.begin(), text.end()));
    }
    int IndexRequests() const { return world.server.Requests("levels/index.json"); }
    int DataRequests(int folder) const
    {
        return world.server.Requests("levels/" + std::to_string(folder) + "/data.json");
    }

    LoadingWorld world;
    IntVariable last{world.dispatcher, "LevelStore_RemoteLevelCount", 0};
};

} // namespace

// Level 75 lies in store folder 75 with the configured size, 15 with 60 levels and 35
// with 40: the folder asked for tells which size numbered it.
TEST(LevelLoadingTest, TheStoresSizeLastReadServesWhileOnlyAValidReadingReplacesIt)
{
    // `stored` is what earlier runs left behind, `usedCount` the size that must number the
    // folders, and `keptCount` what must be stored afterwards. The last two differ when the
    // configured size is used, as that one is never stored.
    struct Case {
        std::string title;
        // Without one the store is down.
        std::optional<std::string> index;
        int stored;
        int usedCount;
        int keptCount;
    };
    const Case cases[] = {
        {"offline, read before: the size last read", std::nullopt, 60, 60, 60},
        {"offline, never read: the configured size", std::nullopt, 0, 14900, 0},
        {"a negative count", R"({"count": -4})", 60, 60, 60},
        {"a count past any store", R"({"count": 5000000})", 60, 60, 60},
        {"not JSON", "count: 40", 60, 60, 60},
        {"a stored size out of range is not used", std::nullopt, -3, 14900, -3},
        {"a valid count replaces the stored one", R"({"count": 40})", 60, 40, 40},
        {"a valid count is kept the first time", R"({"count": 40})", 0, 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A new launch for each case, since a size that has been read holds for the rest of a run
        // and would decide the next case.
        CountedLaunch launch(c.stored);
        if (c.index)
            launch.SetIndex(*c.index);
        else
            launch.world.server.GoDown();
        // Started before the load, so the download waits for the reading to end, whether it
        // succeeds or fails, before it numbers its folders.
        launch.world.manager.StartReadingRemoteLevelCount();
        launch.world.currentLevel.SetValue(75);
        // Only a store that is down fails the load; one that answers with an unusable index.json
        // still gives its levels.
        EXPECT_EQ(launch.world.Load(), c.index.has_value());

        const int folder = ((75 - 1) % c.usedCount) + 1;
        if (c.index) {
            EXPECT_EQ(launch.DataRequests(folder), 1) << "folder " << folder;
        } else {
            // The first refused file stops the others, so how many of the window's files
            // reached the store varies; none was numbered by another size.
            int asked = 0;
            // The ten levels of the window at 75, each turned into its folder. With 60 levels
            // these are folders 15 to 24, with 40 they are 35 to 40 and then 1 to 4.
            for (int level = 75; level < 85; ++level)
                asked += launch.DataRequests(((level - 1) % c.usedCount) + 1);
            EXPECT_GE(asked, 1);
        }
        // No request at all is expected here, because the three windows do not overlap at their
        // first folders: 75, 15 and 35 each appear only in the window numbered by their own size.
        for (int otherCount : {14900, 60, 40})
            if (otherCount != c.usedCount) {
                EXPECT_EQ(launch.DataRequests(((75 - 1) % otherCount) + 1), 0)
                    << "numbered by a size of " << otherCount;
            }
        EXPECT_EQ(launch.world.manager.remoteLevelCount, c.usedCount);
        // A reading that fails leaves the stored number as it was, even the -3 that is out of
        // range and went unused.
        EXPECT_EQ(launch.last.Value(), c.keptCount);
        if (c.index) {
            // Only a load that succeeded has left a current record to look at.
            EXPECT_EQ(launch.world.currentLevelData.Value()->ID, StoreId(folder));
        }
    }
}

TEST(LevelLoadingTest, AStoreThatComesBackIsReadAgainAndItsSizeUsedFromThenOn)
{
    CountedLaunch launch(60);
    LoadingWorld& world = launch.world;
    world.server.GoDown();
    world.manager.StartReadingRemoteLevelCount();
    world.currentLevel.SetValue(75);
    EXPECT_EQ(world.Load(), false);
    EXPECT_EQ(launch.IndexRequests(), 1) << "the download waited for the launch's reading";
    // The window was asked for by the stored size (level 75 is folder 15 of 60); the first
    // refused file stops the others, so how many of them reached the store varies.
    int asked = 0;
    for (int folder = 15; folder < 25; ++folder)
        asked += launch.DataRequests(folder);
    EXPECT_GE(asked, 1);
    EXPECT_EQ(launch.DataRequests(75), 0) << "not by the configured size";

    // Back, with more levels than the last run knew of.
    world.server.ComeBack();
    launch.SetIndex(R"({"count": 40})");
    EXPECT_EQ(world.Load(), true);
    EXPECT_EQ(launch.IndexRequests(), 2) << "read again, as the last reading failed";
    EXPECT_EQ(world.manager.remoteLevelCount, 40);
    EXPECT_EQ(launch.last.Value(), 40);
    EXPECT_EQ(world.currentLevelData.Value()->ID, StoreId(35));
    world.FinishFill();
    ExpectBuiltWindowAt(world, 75);

    // Once read, the size holds for the rest of the run.
    world.currentLevel.SetValue(76);
    EXPECT_EQ(world.Load(), true);
    world.FinishFill();
    EXPECT_EQ(launch.IndexRequests(), 2);
    EXPECT_EQ(world.Slot(9).Value()->ID, StoreId(((85 - 1) % 40) + 1));
}

// ============================================================================
// Pictures for the board and the win screen
// ============================================================================

TEST(LevelLoadingTest, ARemoteLevelsPicturesAreItsRecordsAndFollowItsChanges)
{
    LoadingWorld world;
    world.currentLevel.SetValue(21);
    ASSERT_EQ(world.Load(), true);

    // Asked for twice to compare the textures themselves: the same one must come back, not a
    // second decoding with equal pixels.
    auto base = world.manager.LevelImage();
    auto again = world.manager.LevelImage();
    ASSERT_TRUE(base && again) << base.ErrorMessage();
    EXPECT_EQ(*base, *again) << "decoded while the level loaded, once";
    // Decoded here straight from the record's text, as a reference for the pixels the manager
    // hands out.
    auto decoded = DecodeLevelPicture(
        world.currentLevelData.Value()->BaseSpriteBase64, LevelPictureKind::Base);
    ASSERT_TRUE(decoded);
    EXPECT_EQ((*base)->pixels, decoded->pixels);
    EXPECT_EQ((*base)->filter, TextureFilter::Linear);
    EXPECT_EQ((*base)->pivot, (Vector2{0.5f, 0.5f}));
    EXPECT_EQ((*base)->pixels.width, 1080);
    auto patch = world.manager.GetLevelDifference(0);
    ASSERT_TRUE(patch) << patch.ErrorMessage();
    EXPECT_EQ((*patch)->filter, TextureFilter::Point);
    EXPECT_FALSE(world.manager.GetLevelDifference(-1));
    EXPECT_FALSE(world.manager.GetLevelDifference(world.manager.DifferenceCount()));

    // A record changed since is decoded anew, its faults included.
    std::string& patchText = world.currentLevelData.MutableValue()->DifferenceSpritesBase64[0];
    // Overwrites the first patch with the text of the last one, behind the manager's back. It has
    // to notice the new text on the next request instead of handing out the texture it made
    // before.
    patchText = world.currentLevelData.Value()->DifferenceSpritesBase64.back();
    auto swapped = world.manager.GetLevelDifference(0);
    ASSERT_TRUE(swapped);
    // A new texture, not the earlier one with other contents; the pixels below must be those of
    // the last patch.
    EXPECT_NE(*swapped, *patch);
    EXPECT_EQ((*swapped)->pixels,
        (*world.manager.GetLevelDifference(world.manager.DifferenceCount() - 1))->pixels);
    // A text that cannot be decoded must give an error and not the base picture decoded earlier.
    world.currentLevelData.MutableValue()->BaseSpriteBase64 = "not base64!";
    EXPECT_FALSE(world.manager.LevelImage());
}

// The win screen runs after the level number went up: it looks one level back.
TEST(LevelLoadingTest, TheWinScreensPicturesAreThoseOfTheLevelJustWon)
{
    struct Case {
        int played;
        bool local;
    };
    // 20 is the last shipped level and 21 the first remote one, so the two cases take their
    // pictures from different places: the loaded textures and the current record.
    for (Case test : {Case{20, true}, Case{21, false}}) {
        SCOPED_TRACE(test.played);
        LoadingWorld world;
        world.currentLevel.SetValue(test.played);
        ASSERT_EQ(world.Load(), true);
        // Only the number goes up, with no load after it, which leaves the pictures of the level
        // just won in place.
        world.currentLevel.SetValue(test.played + 1);

        auto base = world.manager.WinLevelImage();
        auto patch = world.manager.GetWinLevelDifference(0);
        ASSERT_TRUE(base && patch) << base.ErrorMessage() << patch.ErrorMessage();
        // Compares which texture it is, not what it shows: a shipped level hands out the loaded
        // one, a remote level one made from its record.
        EXPECT_EQ(*base == world.manager.levelImage, test.local);
        const auto& loaded = world.manager.differenceImages;
        // The list of loaded patches may be empty after a remote level, so its first entry is not
        // read blindly. `patch` was asserted to be there, so comparing it with null gives false,
        // as the remote case expects.
        EXPECT_EQ(*patch == (loaded.empty() ? nullptr : loaded[0]), test.local);
        EXPECT_EQ((*patch)->filter, TextureFilter::Point);
        if (test.local) {
            EXPECT_FALSE(world.manager.LevelImage()) << "level 21's board would need its record";
        }
    }
}

TEST(LevelLoadingTest, GetNewLevelIfWonLoadsAgainOnlyWhenEveryDifferenceIsFound)
{
    LoadingWorld world;
    ASSERT_EQ(world.Load(), true);
    // Emptied after the first load, so any report seen from here on means that another load has
    // run.
    world.progress.clear();
    // One difference alone does not win the level, so the call below has to return without
    // loading.
    world.manager.MarkDifference(0);
    world.Run(world.manager.GetNewLevelIfWon());
    EXPECT_TRUE(world.progress.empty());

    // Marks the rest as well; only now may the same call load.
    ASSERT_TRUE(AllFound(world.manager));
    world.Run(world.manager.GetNewLevelIfWon());
    EXPECT_EQ(world.progress.back(), 1.0f);
    // The level number was not raised, so level 1 is loaded again and its found differences start
    // from none.
    EXPECT_EQ(world.manager.CurrentFoundDifferenceCount(), 0) << "a new attempt";
}
