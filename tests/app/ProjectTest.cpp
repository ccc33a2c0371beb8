// The project's start of a run, met through real starts on a store: a new player's hint
// stock is the configured starting amount as it stands once every system is up, saved at
// once, and never replaces a stock saved by an earlier run; numbers read back from an
// edited or damaged save come back inside their ranges.

#include "app/Project.h"
#include "app/Program.h"
#include "engine/io/KeyValueStoreSqlite.h"
#include "engine/io/TempFolder.h"
#include "engine/platform/PlatformLog.h"
#include "framework/remoteconfig/RemoteConfigDocument.h"

#include "ProjectRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace vistrel;

using vistrel::testing::ProjectRun;
using vistrel::testing::WriteSavedGame;

TEST(ProjectTest, AFirstRunStartsWithTheStartingHintsAndALaterRunKeepsTheSavedStock)
{
    TempFolder data;
    struct Case {
        const char* name;
        int remoteStart;
        int expected;
    };
    // The first run takes the starting amount the remote configuration set after the
    // saved game loaded; the second finds the stock the first one saved (spent to 0).
    const Case cases[] = {{"first run", 5, 5}, {"saved stock", 8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path remote = data.Path() / "remote.json";
        std::ofstream(remote) << R"({"Economy_HintStockStart": ")" << c.remoteStart << "\"}";
        ProjectRun run(data.Path() / "data", "file://" + remote.string());
        Project& project = run.project;
        run.StartUntilReady();
        ASSERT_TRUE(project.AllSystemsReady());
        EXPECT_EQ(project.economy.hintStock.Value(), c.expected);
        run.frames.Step();
        EXPECT_EQ(run.Stored("PlayerData_Hints"), std::to_string(c.expected));

        project.economy.hintStock.SetValue(0);
        run.frames.Step();
    }
}

// Numbers the game does arithmetic on come back inside their ranges from an edited or
// damaged save, each with a warning that names its key, and the repair is saved.
TEST(ProjectTest, StoredNumbersOutsideTheirRangesLoadClampedWithAWarning)
{
    TempFolder data;
    const auto folder = data.Path() / "data";
    const std::map<std::string, std::string> stored{{"PlayerData_Hints", "-100"},
        {"PlayerData_CurrentLevel", "2147483647"}, {"PlayerData_BatchOffset", "-7"},
        {"PlayerData_FoundMarkers", "1000"}};
    ASSERT_TRUE(WriteSavedGame(folder, stored));
    std::vector<std::string> lines;
    PlatformLog::Writer before = PlatformLog::SetWriter(
        [&](LogSeverity, std::string_view line) { lines.emplace_back(line); });
    {
        LaunchOptions options;
        options.headless = true;
        options.playLevels = false;
        options.dataDir = folder.string();
        Program program(std::move(options));
        ASSERT_TRUE(program.Start().Ok());
        for (int frame = 0; frame < 10 || !program.GetProject()->AllSystemsReady(); ++frame)
            ASSERT_TRUE(frame < 600 && program.Frame());
        Project& project = *program.GetProject();
        EXPECT_EQ(project.economy.hintStock.Value(), 0);
        EXPECT_EQ(project.levels.currentLevel.Value(), LevelManager::MaxLevel);
        EXPECT_EQ(project.levels.batchOffset.Value(), 0);
        EXPECT_EQ(project.levels.foundMarkers.Value(), 64);
    }
    PlatformLog::SetWriter(before);
    for (const auto& [key, value] : stored) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(std::ranges::any_of(lines, [&](const std::string& line) {
            return line.find(key + ": the stored value " + value) != line.npos;
        })) << ::testing::PrintToString(lines);
    }
    auto reopened = KeyValueStoreSqlite::Open(folder / "vistrel.db");
    ASSERT_TRUE(reopened) << reopened.ErrorMessage();
    EXPECT_EQ(reopened->store->Get("PlayerData_Hints"), "0");
    EXPECT_EQ(reopened->store->Get("PlayerData_CurrentLevel"), "2000000000");
}

// The document shipped for runs without a remote source mirrors the code's defaults:
// each of its parameters is a configurable tuning value's key, and a run that reads it
// plays with the same tuning as one given an empty document.
TEST(ProjectTest, TheShippedRemoteDocumentNamesTheTuningAtItsDefaults)
{
    auto tuning = [](Project& project) {
        return std::vector<PersistentVariable*>{&project.play.timePerDifference,
            &project.play.secondsBeforeTutoStarts, &project.play.UATargetLevels,
            &project.economy.hintStockStart, &project.economy.hintCost, &project.economy.coinsStart,
            &project.economy.hintHaloShowInterval, &project.economy.maxLives,
            &project.economy.minutesPerLife, &project.ads.adSystemConfig,
            &project.ads.adSystemConfigOldP2e, &project.ads.adSystemConfigOverrides,
            &project.ads.interstitialData, &project.flowData.reviewLevels};
    };
    TempFolder data;
    std::filesystem::path empty = data.Path() / "empty.json";
    std::ofstream(empty) << "{}";
    ProjectRun shipped(data.Path() / "shipped");
    ProjectRun bare(data.Path() / "bare", "file://" + empty.string());
    shipped.StartUntilReady();
    bare.StartUntilReady();
    ASSERT_TRUE(shipped.project.AllSystemsReady() && bare.project.AllSystemsReady());

    std::vector<std::string> keys;
    for (size_t i = 0; i < tuning(shipped.project).size(); ++i) {
        PersistentVariable& variable = *tuning(shipped.project)[i];
        SCOPED_TRACE(variable.Key());
        keys.push_back(variable.Key());
        EXPECT_EQ(variable.DisplayValue(), tuning(bare.project)[i]->DisplayValue());
    }
    auto document = shipped.project.resources.LoadText("RemoteConfig_Defaults");
    ASSERT_TRUE(document);
    auto read = RemoteConfigDocument::Read(*document);
    ASSERT_TRUE(read) << read.ErrorMessage();
    EXPECT_TRUE(read->refused.empty());
    for (const auto& [name, text] : read->values)
        EXPECT_TRUE(std::ranges::find(keys, name) != keys.end()) << name;
}

// The statistics the live features add to are part of the saved game: a change made in
// place by one run is what the next run finds, and a stored record that cannot be read
// starts afresh, with the load marked as not clean.
TEST(ProjectTest, ThePlayersStatisticsAreSavedAndADamagedRecordStartsAfresh)
{
    TempFolder data;
    const auto folder = data.Path() / "data";
    {
        ProjectRun run(folder);
        run.StartUntilReady();
        ASSERT_TRUE(run.project.AllSystemsReady());
        PlayerTrackedData& tracked = run.project.economy.trackedData;
        tracked.MutableValue()->dailyGiftsCollected = 4;
        tracked.MutableValue()->collectedChests.push_back(ChestType::Silver);
        tracked.ForceSerialize();
        run.frames.Step();
    }
    {
        ProjectRun run(folder);
        run.StartUntilReady();
        ASSERT_TRUE(run.project.AllSystemsReady());
        const auto& record = run.project.economy.trackedData.Value();
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->dailyGiftsCollected, 4);
        EXPECT_EQ(record->collectedChests, std::vector<ChestType>{ChestType::Silver});
        EXPECT_TRUE(run.project.storage.LoadedClean());
    }

    TempFolder damaged;
    ASSERT_TRUE(WriteSavedGame(
        damaged.Path() / "data", {{"PlayerData_TrackedData", R"({"dailyGiftsCollected":)"}}));
    ProjectRun run(damaged.Path() / "data");
    run.StartUntilReady();
    ASSERT_TRUE(run.project.AllSystemsReady());
    const auto& record = run.project.economy.trackedData.Value();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->dailyGiftsCollected, 0);
    EXPECT_TRUE(record->collectedChests.empty());
    EXPECT_FALSE(run.project.storage.LoadedClean());
}
