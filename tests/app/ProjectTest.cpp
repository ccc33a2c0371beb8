// The project's configuration of the saved game, met through a real start of the game
// on a store written beforehand.

#include "app/Project.h"
#include "app/Program.h"
#include "engine/io/KeyValueStoreSqlite.h"
#include "engine/io/TempFolder.h"
#include "engine/platform/PlatformLog.h"
#include "framework/variables/StorageSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace vistrel;

// Numbers the game does arithmetic on come back inside their ranges from an edited or
// damaged save, each with a warning that names its key, and the repair is saved.
TEST(ProjectTest, StoredNumbersOutsideTheirRangesLoadClampedWithAWarning)
{
    TempFolder data;
    const auto folder = data.Path() / "data";
    const std::map<std::string, std::string> stored{{"PlayerData_Hints", "-100"},
        {"PlayerData_CurrentLevel", "2147483647"}, {"PlayerData_BatchOffset", "-7"},
        {"PlayerData_FoundMarkers", "1000"}};
    {
        auto opened = KeyValueStoreSqlite::Open(folder / "vistrel.db");
        ASSERT_TRUE(opened) << opened.ErrorMessage();
        ASSERT_TRUE(opened->store->Set(StorageSystem::MarkerKey, "true"));
        for (const auto& [key, value] : stored)
            ASSERT_TRUE(opened->store->Set(key, value));
        ASSERT_TRUE(opened->store->Flush());
    }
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
        EXPECT_EQ(project.hintStock.Value(), 0);
        EXPECT_EQ(project.currentLevel.Value(), 10'000'000);
        EXPECT_EQ(project.batchOffset.Value(), 0);
        EXPECT_EQ(project.foundMarkers.Value(), 64);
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
    EXPECT_EQ(reopened->store->Get("PlayerData_CurrentLevel"), "10000000");
}
