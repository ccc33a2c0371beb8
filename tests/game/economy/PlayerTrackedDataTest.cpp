// The player's statistics record as it is stored: its compact JSON in the members' order,
// a fresh record where nothing or nothing usable is stored, and values no play gives
// brought back to what the record may hold, with the load marked as not clean.

#include "game/economy/PlayerTrackedData.h"

#include "engine/codec/JsonRecord.h"
#include "framework/variables/Dispatcher.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

constexpr const char* Fresh
    = R"({"averageWinTime":0,"averageOutOfTimePerLevel":0,"averageHintsPerLevel":0,)"
      R"("dailyGiftsCollected":0,"averageAdsPerGift":0,"collectedChests":[]})";

class PlayerTrackedDataTest : public ::testing::Test {
protected:
    vistrel::testing::FrameStepper frames;
    Dispatcher dispatcher{frames.scheduler};
    PlayerTrackedData tracked{dispatcher, "PlayerData_TrackedData", PlayerTrackedDataTemplate{}};
};

} // namespace

TEST_F(PlayerTrackedDataTest, StartsAsAFreshRecordAndRoundTripsInPlaceChanges)
{
    tracked.OnEnable();
    ASSERT_TRUE(tracked.Value().has_value());
    EXPECT_EQ(tracked.Serialized(), Fresh);

    PlayerTrackedDataTemplate& record = *tracked.MutableValue();
    record.averageWinTime = 41.5f;
    record.dailyGiftsCollected = 3;
    record.averageAdsPerGift = 0.25f;
    record.collectedChests = {ChestType::Bronze, ChestType::Gold};
    tracked.ForceSerialize();
    const std::string stored = tracked.Serialized_Save();
    EXPECT_EQ(stored,
        R"({"averageWinTime":41.5,"averageOutOfTimePerLevel":0,"averageHintsPerLevel":0,)"
        R"("dailyGiftsCollected":3,"averageAdsPerGift":0.25,"collectedChests":[0,2]})");

    PlayerTrackedData reloaded(dispatcher, "PlayerData_TrackedData", PlayerTrackedDataTemplate{});
    reloaded.OnEnable();
    ASSERT_TRUE(reloaded.Serialized_Load(stored));
    EXPECT_TRUE(reloaded.LoadProblem().empty());
    EXPECT_EQ(ToJson(*reloaded.Value()), stored);
}

TEST_F(PlayerTrackedDataTest, StoredTextThatIsNotTheGamesGivesAUsableRecord)
{
    struct Case {
        const char* name;
        const char* stored;
        // Whether the text reads at all; one that does not leaves the record it had.
        bool reads;
        bool problem;
        std::string record;
    };
    const Case cases[] = {
        {"members missing", R"({"dailyGiftsCollected":2})", true, false,
            R"({"averageWinTime":0,"averageOutOfTimePerLevel":0,"averageHintsPerLevel":0,)"
            R"("dailyGiftsCollected":2,"averageAdsPerGift":0,"collectedChests":[]})"},
        {"nothing stored", "", true, true, Fresh},
        {"a bare null", "null", true, true, Fresh},
        {"not JSON", R"({"dailyGiftsCollected":)", false, false, Fresh},
        {"a member of the wrong type", R"({"collectedChests":"gold"})", false, false, Fresh},
        {"values no play gives",
            R"({"averageWinTime":-3,"averageAdsPerGift":null,"dailyGiftsCollected":-4,)"
            R"("collectedChests":[1,7,-1,2]})",
            true, true,
            R"({"averageWinTime":0,"averageOutOfTimePerLevel":0,"averageHintsPerLevel":0,)"
            R"("dailyGiftsCollected":0,"averageAdsPerGift":0,"collectedChests":[1,2]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerTrackedData loaded(dispatcher, "PlayerData_TrackedData", PlayerTrackedDataTemplate{});
        loaded.OnEnable();
        Result<void> read = loaded.Serialized_Load(c.stored);
        EXPECT_EQ(read.Ok(), c.reads) << (read ? "" : read.ErrorMessage());
        EXPECT_EQ(!loaded.LoadProblem().empty(), c.problem) << loaded.LoadProblem();
        ASSERT_TRUE(loaded.Value().has_value());
        EXPECT_EQ(ToJson(*loaded.Value()), c.record);
        // A repaired record is saved as repaired.
        EXPECT_EQ(loaded.IsDirty(), c.reads && c.problem);
    }
}
