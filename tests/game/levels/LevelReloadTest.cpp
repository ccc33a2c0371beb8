// What a level keeps when it is loaded again (a retry, a restart of the attempt) and
// what another level starts without: the record is matched to the content it was made
// from, a shipped level by its asset number and a remote one by its level number.

#include "game/levels/LevelManager.h"

#include "LevelLoadingSupport.h"

#include <gtest/gtest.h>

using namespace vistrel;
using vistrel::testing::LoadingWorld;

namespace {

// An attempt that leaves every per-level flag and counter set.
void PlayAndLose(LevelManager& manager, LevelData& record)
{
    manager.MarkDifference(0);
    manager.IncrementUsedHints();
    manager.IncrementReviveHints();
    manager.UsedFreeHint();
    manager.IncreaseSecondCount(30);
    record.HalfCluesFound = true;
    manager.LevelLost();
}

} // namespace

TEST(LevelReloadTest, ALevelLoadedAgainKeepsItsStateAndAnotherLevelStartsClean)
{
    struct Case {
        const char* what;
        std::vector<int32_t> levelOrder;
        int first;
        int second;
        bool kept;
    };
    const Case cases[] = {
        {"a shipped level shown out of asset order, again", {3, 1, 2}, 1, 1, true},
        {"a shipped level in its own place, again", {}, 4, 4, true},
        {"the level numbered as the asset just played", {3, 1, 2}, 1, 3, false},
        {"the next shipped level", {}, 4, 5, false},
        {"a remote level, again", {}, 21, 21, true},
        {"the next remote level", {}, 21, 22, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        LoadingWorld world;
        world.levelOrder.SetValue(test.levelOrder);
        world.currentLevel.SetValue(test.first);
        ASSERT_EQ(world.Load(), true);
        PlayAndLose(world.manager, *world.currentLevelData.MutableValue());

        world.currentLevel.SetValue(test.second);
        ASSERT_EQ(world.Load(), true);
        const LevelManager& manager = world.manager;
        const LevelData& record = *world.currentLevelData.Value();
        EXPECT_EQ(manager.LevelWonOnFirstTry(), !test.kept);
        EXPECT_EQ(manager.HasNotUsedFreeHint(), !test.kept);
        EXPECT_EQ(record.HalfCluesFound, test.kept);
        EXPECT_EQ(manager.UsedHintsCount(), test.kept ? 1 : 0);
        EXPECT_EQ(manager.ReviveCount(), test.kept ? 1 : 0);
        EXPECT_EQ(manager.TotalFoundDifferencesCount(), test.kept ? 1 : 0);
        // The attempt always starts with nothing found.
        EXPECT_EQ(manager.CurrentFoundDifferenceCount(), 0);
        EXPECT_FALSE(manager.IsDifferenceFound(0));
        // A shipped level's seconds come from its data file; a remote level played again
        // keeps the ones it counted.
        const bool remoteAgain = test.kept && test.first > 20;
        EXPECT_EQ(manager.TotalSecondCount(), remoteAgain ? 30 : 0);
        EXPECT_EQ(record.levelID,
            test.second > 20 ? test.second : world.manager.LocalAssetNumber(test.second));
    }
}

// The record saved with its state: a restart in the middle of a lost level retries it.
TEST(LevelReloadTest, TheStateAlsoSurvivesWhenTheRecordComesFromTheStore)
{
    LoadingWorld first;
    first.levelOrder.SetValue({3, 1, 2});
    ASSERT_EQ(first.Load(), true);
    PlayAndLose(first.manager, *first.currentLevelData.MutableValue());
    const std::string saved = first.currentLevelData.Serialized_Save();

    LoadingWorld second;
    second.levelOrder.SetValue({3, 1, 2});
    ASSERT_TRUE(second.currentLevelData.Serialized_Load(saved).Ok());
    ASSERT_EQ(second.Load(), true);
    EXPECT_FALSE(second.manager.LevelWonOnFirstTry());
    EXPECT_EQ(second.manager.UsedHintsCount(), 1);
}
