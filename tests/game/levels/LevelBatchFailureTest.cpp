// A level to play that does not come whole: a store too slow to beat the batch's
// deadline, a missing file that stops the rest, a try again that asks only for what is
// still missing, a stored level short of a picture, and a store that does not say how
// many levels it holds.

#include "game/levels/LevelManager.h"

#include "LevelLoadingSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using namespace vistrel;
using vistrel::testing::LoadingWorld;
using vistrel::testing::StoreFixture;

namespace {

std::vector<std::string> PicturePaths(int folder, int differences)
{
    std::vector<std::string> paths{std::to_string(folder) + "/base.png"};
    for (int patch = 1; patch <= differences; ++patch)
        paths.push_back(std::to_string(folder) + "/mix_" + std::to_string(patch) + ".png");
    return paths;
}

// The paths an analytics event lists.
std::vector<std::string> Listed(const std::string& joined)
{
    std::vector<std::string> paths;
    std::stringstream in(joined);
    for (std::string path; std::getline(in, path, ',');)
        paths.push_back(path);
    return paths;
}

bool Contains(const std::vector<std::string>& paths, const std::string& path)
{
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

} // namespace

TEST(
    LevelBatchFailureTest, AStoreSendingAByteASecondIsStoppedAtTheBatchDeadlineWhichTheProblemNames)
{
    TempFolder temp;
    StoreFixture store(temp.Path());
    store.WriteLevels(21, 30, 2);
    LoadingWorld world(store.Root());
    world.server.Trickle(1);
    world.frameSeconds = 0.25;
    std::vector<std::pair<double, bool>> waiting;
    Subscription watch = world.manager.SubscribeToWaitingForNetwork(
        [&](bool quiet) { waiting.emplace_back(world.frames.clock.RealTimeSinceStart(), quiet); });

    world.currentLevel.SetValue(21);
    const double start = world.frames.clock.RealTimeSinceStart();
    EXPECT_EQ(world.Load(), false);
    const double took = world.frames.clock.RealTimeSinceStart() - start;
    EXPECT_GE(took, 30.0);
    EXPECT_LE(took, 30.5) << "one deadline for the batch, not one per file";

    const std::string& problem = world.manager.DownloadProblem();
    EXPECT_NE(problem.find("deadline of 30 s passed"), std::string::npos) << problem;
    EXPECT_EQ(world.http.ActiveCount(), 0u) << "nothing keeps trickling in";
    EXPECT_EQ(world.batchOffset.Value(), 0);
    EXPECT_FALSE(world.Slot(0).HasRecord());

    // The loading screen hears that the game waits for the network, a few seconds in,
    // and that it no longer does once the batch has given up.
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_TRUE(waiting[0].second);
    EXPECT_NEAR(waiting[0].first - start, 3.0, 0.5);
    EXPECT_FALSE(waiting[1].second);

    // Only the level to play was asked for.
    auto events = world.EventsNamed("vtl_image_download");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->parameters,
        (std::vector<Parameter>{{"status", "failed"}, {"download_paths", "21/data.json"},
            {"fail_reason", "connection_error; "}}));
    EXPECT_EQ(world.server.Requests(), 1);
}

// Pictures go six at a time. With the level's base and its patches 1, 4, 5, 6 and 7 held,
// patch 2 is missing and patch 3 comes: the two free connections take patches 6 and 7, and
// the failure is answered before patches 8 to 12 are asked for.
TEST(LevelBatchFailureTest, AMissingPictureStopsTheRestAndTryAgainAsksOnlyForWhatDidNotCome)
{
    TempFolder temp;
    StoreFixture store(temp.Path());
    store.WriteLevels(21, 30, 3);
    store.WriteLevel(21, 12);
    std::filesystem::remove(store.Root() / "levels/21/mix_2.png");
    LoadingWorld world(store.Root());
    for (const char* held : {"base", "mix_1", "mix_4", "mix_5", "mix_6", "mix_7"})
        world.server.HoldAnswersTo("levels/21/" + std::string(held) + ".png");

    world.currentLevel.SetValue(21);
    EXPECT_EQ(world.Load(), false);
    EXPECT_EQ(world.http.ActiveCount(), 0u) << "the held pictures were stopped";
    for (int patch = 8; patch <= 12; ++patch)
        EXPECT_EQ(world.server.Requests("levels/21/mix_" + std::to_string(patch) + ".png"), 0)
            << "never asked for";
    EXPECT_NE(
        world.manager.DownloadProblem().find("21/mix_2.png answered HTTP 404"), std::string::npos)
        << world.manager.DownloadProblem();
    EXPECT_EQ(world.batchOffset.Value(), 0) << "nothing half-made is stored";
    for (int slot = 0; slot < 10; ++slot)
        EXPECT_FALSE(world.Slot(slot).HasRecord()) << slot;
    EXPECT_EQ(world.RequestsForFolder(22), 0) << "no other level is asked for meanwhile";

    // The stopped pictures are in neither list: the failure is the one missing file, and
    // only patch 3 may have come before it was answered.
    auto events = world.EventsNamed("vtl_image_download");
    ASSERT_GE(events.size(), 2u);
    ASSERT_LE(events.size(), 3u) << "the data file, then the pictures' outcomes";
    EXPECT_EQ(events[0]->parameters,
        (std::vector<Parameter>{{"status", "success"}, {"download_paths", "21/data.json"}}));
    EXPECT_EQ(events.back()->parameters,
        (std::vector<Parameter>{{"status", "failed"}, {"download_paths", "21/mix_2.png,"},
            {"fail_reason", "protocol_error; "}}));
    std::vector<std::string> came;
    if (events.size() == 3) {
        came = Listed(events[1]->parameters[1].ValueText());
        EXPECT_EQ(came, std::vector<std::string>{"21/mix_3.png"});
    }

    // With the picture back, the next press asks for each file that did not come, once,
    // and for nothing that did. A request the first press had sent and then stopped may
    // reach the server's count only after the snapshot below, so a file that did not come
    // is asked at least once more, and at most twice in all.
    world.server.Server().Release();
    store.WriteLevel(21, 12);
    const std::vector<std::string> pictures = PicturePaths(21, 12);
    std::map<std::string, int> before;
    for (const std::string& path : pictures)
        before[path] = world.server.Requests("levels/" + path);
    EXPECT_EQ(world.Load(), true);
    for (const std::string& path : pictures) {
        const int asked = world.server.Requests("levels/" + path);
        if (Contains(came, path)) {
            EXPECT_EQ(asked - before[path], 0) << path;
        } else {
            EXPECT_GE(asked - before[path], 1) << path;
            EXPECT_LE(asked, 2) << path;
        }
    }
    EXPECT_EQ(world.server.Requests("levels/21/data.json"), 1) << "kept from the first press";
    EXPECT_EQ(world.SlotId(0), "F21");
    EXPECT_TRUE(world.Slot(0).Value()->IsComplete());
    world.FinishFill();
    for (int folder = 22; folder <= 30; ++folder) {
        EXPECT_EQ(world.server.Requests("levels/" + std::to_string(folder) + "/data.json"), 1)
            << folder;
        EXPECT_EQ(world.SlotId(folder - 21), "F" + std::to_string(folder));
        EXPECT_TRUE(world.Slot(folder - 21).Value()->IsComplete());
    }
}

TEST(LevelBatchFailureTest, AStoredLevelShortOfAPatchIsNotPlayedButFetchedAgain)
{
    TempFolder temp;
    StoreFixture store(temp.Path());
    store.WriteLevels(21, 30, 2);
    LoadingWorld world(store.Root());
    world.currentLevel.SetValue(21);
    ASSERT_EQ(world.Load(), true);
    world.FinishFill();

    LevelData damaged = *world.Slot(0).Value();
    damaged.DifferenceSpritesBase64[1].clear();
    world.levelBatch[0]->SetValue(damaged);
    EXPECT_FALSE(world.manager.WindowUsableFor(21));

    ASSERT_EQ(world.Load(), true);
    EXPECT_EQ(world.server.Requests("levels/21/mix_2.png"), 2);
    EXPECT_TRUE(world.currentLevelData.Value()->IsComplete());
    EXPECT_EQ(world.currentLevelData.Value()->DifferenceSpritesBase64.size(), 2u);
    world.FinishFill();
    EXPECT_EQ(world.server.Requests("levels/22/base.png"), 1) << "the whole levels stay";
    for (int slot = 0; slot < 10; ++slot)
        EXPECT_TRUE(world.Slot(slot).Value()->IsComplete()) << slot;
}

// A store of 60 levels whose index.json is of no use, on a device that never read a good
// one: the configured 14900 would send level 61 to a folder that is not there.
TEST(LevelBatchFailureTest, WithNoUsableCountThePlayerPassesTheStoresLastLevel)
{
    TempFolder temp;
    StoreFixture store(temp.Path());
    store.WriteLevels(1, 60, 1);
    const std::optional<std::string> indexes[] = {
        std::nullopt,
        R"({"count": "sixty"})",
        R"({"count": 99999999999})",
        R"({"count": -60})",
        R"({"levels": 60})",
        "sixty",
    };
    for (const std::optional<std::string>& index : indexes) {
        SCOPED_TRACE(index.value_or("(no index.json)"));
        std::filesystem::remove(store.Root() / "levels/index.json");
        if (index)
            store.WriteFile("levels/index.json", *index);
        LoadingWorld world(store.Root());
        IntVariable last{world.dispatcher, "LevelStore_RemoteLevelCount", 0};
        world.manager.remoteLevelCount = 14900;
        world.manager.lastRemoteLevelCount = &last;
        world.manager.StartReadingRemoteLevelCount();

        world.currentLevel.SetValue(60);
        ASSERT_EQ(world.Load(), true) << world.manager.DownloadProblem();
        EXPECT_EQ(world.currentLevelData.Value()->ID, "F60");
        world.FinishFill();

        world.currentLevel.SetValue(61);
        ASSERT_EQ(world.Load(), true) << world.manager.DownloadProblem();
        EXPECT_EQ(world.currentLevelData.Value()->ID, "F1");
        EXPECT_EQ(world.currentLevelData.Value()->levelID, 61);
        EXPECT_EQ(world.manager.remoteLevelCount, 60);
        EXPECT_EQ(last.Value(), 0) << "only a count the store gave is kept";
        world.FinishFill();
        EXPECT_EQ(world.SlotId(9), "F10");
    }
}
