// The counters of the level being played and what each update marks for saving.

#include "game/levels/LevelManager.h"

#include "LevelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace vistrel;
using vistrel::testing::LevelWorld;
using vistrel::testing::MakeLevel;
using vistrel::testing::MilestoneRecorder;
using Milestones = std::vector<std::string>;

namespace {

// Stands in for the journey system: it only counts the steps the manager passes on, so a test can
// tell a step taken from one held back.
class CountingJourney final : public JourneyProgress {
public:
    void IncrementProgress() override { ++steps; }
    int steps = 0;
};

// A world playing a level of `diffCount` differences.
struct Playing : LevelWorld {
    // The record is set before a test touches the manager, so each test starts from a fresh level
    // with nothing found. The manager is handed the address of this object's own journey member,
    // so a Playing must stay where it was built for as long as its manager is used.
    explicit Playing(int diffCount)
    {
        currentLevelData.SetValue(MakeLevel(diffCount));
        manager.journeyManager = &journey;
    }
    CountingJourney journey;
    MilestoneRecorder milestones;
};

} // namespace

TEST(LevelManagerTest, QueriesReadTheCurrentRecord)
{
    Playing world(3);
    world.currentLevel.SetValue(27);
    // The reference points into the stored record, so the writes below change what the manager
    // reads without any save or notification step, and the position check can compare against the
    // same data.
    LevelData& record = *world.currentLevelData.MutableValue();
    record.FoundMarkers[1] = true;
    record.UsedHintsCount = 2;
    record.ReviveCount = 1;
    record.TotalFoundDifferencesCount = 5;
    record.SecondsSpent = 95;

    const LevelManager& manager = world.manager;
    EXPECT_EQ(manager.CurrentLevelID(), 27);
    EXPECT_EQ(manager.DifferenceCount(), 3);
    EXPECT_EQ(manager.CanvasSize(), (Vector2{1080, 810}));
    EXPECT_EQ(manager.DifferencePosition(2), record.DiffPos[2]);
    EXPECT_FALSE(manager.IsDifferenceFound(0));
    EXPECT_TRUE(manager.IsDifferenceFound(1));
    EXPECT_EQ(manager.TotalFoundDifferencesCount(), 5);
    EXPECT_EQ(manager.UsedHintsCount(), 2);
    EXPECT_EQ(manager.ReviveCount(), 1);
    EXPECT_EQ(manager.TotalSecondCount(), 95);
    // Two hints and a revive are already on the record, yet the free hint still counts as unused
    // and the level as won on first try: both answers depend on their own flags, not on these
    // counters.
    EXPECT_TRUE(manager.HasNotUsedFreeHint());
    EXPECT_TRUE(manager.LevelWonOnFirstTry());
}

// The running counter is capped when it is read: with 7 differences a counter of 8 or 1000 shows
// as 7, while 0, 3 and 7 pass through unchanged.
TEST(LevelManagerTest, CurrentFoundCountNeverExceedsTheDifferenceCount)
{
    const std::pair<int, int> foundToShown[] = {{0, 0}, {3, 3}, {7, 7}, {8, 7}, {1000, 7}};
    for (auto [found, shown] : foundToShown) {
        Playing world(7);
        // The counter is set directly, past what marking seven differences could reach, and the
        // record's markers stay untouched.
        world.foundMarkers.SetValue(found);
        EXPECT_EQ(world.manager.CurrentFoundDifferenceCount(), shown) << found << " found";
    }
}

// The draw is a position in the list of unfound differences, not a difference number. With only
// number 1 found out of four, the list is 0, 2, 3, so the generator is asked for an index below 3
// and a draw of 1 gives hint 2.
TEST(LevelManagerTest, RandomHintPicksAmongTheUnfoundInAscendingOrder)
{
    struct Case {
        std::vector<bool> found;
        int drawn;
        int expectedCount;
        int hint;
    };
    // With everything found there is nothing to draw from: the hint falls back to 0 and the
    // generator is not asked, which the expected count of -1 stands for.
    const Case cases[] = {
        {{true, true, true}, -1, -1, 0},
        {{true, true, true, true, false, true, true}, 0, 1, 4},
        {{false, true, false, false}, 0, 3, 0},
        {{false, true, false, false}, 1, 3, 2},
        {{false, true, false, false}, 2, 3, 3},
        {{true, false, true, false}, 1, 2, 3},
    };
    for (const Case& c : cases) {
        Playing world(static_cast<int>(c.found.size()));
        world.currentLevelData.MutableValue()->FoundMarkers = c.found;
        // Starts at a value no real count can have, so it still reads -1 if the callback is not
        // called.
        int askedFor = -1;
        world.manager.randomIndex = [&](int count) {
            askedFor = count;
            return c.drawn;
        };
        EXPECT_EQ(world.manager.GetRandomUnfoundHint(), c.hint) << "draw " << c.drawn;
        EXPECT_EQ(askedFor, c.expectedCount) << "draw " << c.drawn;
    }
}

// With three unfound differences, 3000 draws give about 1000 each. The bound of 850 lies far
// outside normal scatter (a standard deviation of about 26), and the fixed seed makes the run
// repeatable.
TEST(LevelManagerTest, RandomHintWithTheOwnGeneratorReachesEveryUnfoundDifference)
{
    Playing world(5);
    world.currentLevelData.MutableValue()->FoundMarkers = {false, true, false, true, false};
    world.manager.SeedRandom(20260101);
    std::map<int, int> drawn;
    for (int draw = 0; draw < 3000; ++draw)
        ++drawn[world.manager.GetRandomUnfoundHint()];
    // Exactly three distinct hints, together with the counts below for 0, 2 and 4, rules out that
    // a found difference was ever drawn. The size must be checked first, because indexing the map
    // adds missing keys.
    ASSERT_EQ(drawn.size(), 3u);
    for (int id : {0, 2, 4})
        EXPECT_GT(drawn[id], 850) << "difference " << id;

    world.currentLevelData.MutableValue()->FoundMarkers = {true, true, true, true, false};
    for (int draw = 0; draw < 20; ++draw)
        EXPECT_EQ(world.manager.GetRandomUnfoundHint(), 4);
}

// One mark changes the marker, the total over all attempts and the separate counter of the current
// attempt, yet subscribers of the record are told just once.
TEST(LevelManagerTest, MarkingCountsFlagsAndMarksTheRecordForSaving)
{
    Playing world(4);
    int heard = 0;
    Subscription subscription = world.currentLevelData.Subscribe([&] { ++heard; });
    world.manager.MarkDifference(2);
    EXPECT_EQ(heard, 1) << "marked for saving: subscribers hear at once";
    EXPECT_TRUE(world.currentLevelData.IsDirty());
    EXPECT_EQ(world.foundMarkers.Value(), 1);
    EXPECT_EQ(world.manager.TotalFoundDifferencesCount(), 1);
    EXPECT_TRUE(world.manager.IsDifferenceFound(2));
    EXPECT_FALSE(world.manager.IsDifferenceFound(1));
}

// Half the differences found over all attempts sends the milestone once per level.
TEST(LevelManagerTest, HalfWayMilestoneFiresOnceWhenHalfAreFound)
{
    struct Case {
        int diffCount;
        int firesWith;
    };
    // Half is rounded up: of 7 differences, 3 doubled is 6 and falls short, 4 doubled is 8 and
    // fires. A level with one difference fires on its first find.
    const Case cases[] = {{7, 4}, {6, 3}, {5, 3}, {2, 1}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.diffCount) + " differences");
        Playing world(c.diffCount);
        for (int found = 1; found <= c.diffCount; ++found) {
            world.manager.MarkDifference(found - 1);
            // Taking the milestones on each round also empties the recorder, so a second firing on
            // a later difference would show up here.
            EXPECT_EQ(world.milestones.Take(),
                found == c.firesWith ? Milestones{"half_clues_found"} : Milestones{})
                << "difference " << found;
        }
        EXPECT_TRUE(world.currentLevelData.Value()->HalfCluesFound);
    }
}

// A retry clears the markers and the current counter but keeps the total. Three finds before the
// loss plus one after it make 4 of 7, so the milestone fires on the first find of the second
// attempt.
TEST(LevelManagerTest, LostAttemptCountsTowardsTheNextAttempt)
{
    Playing world(7);
    for (int id : {0, 1, 2})
        world.manager.MarkDifference(id);
    world.manager.LevelLost();
    world.manager.ResetDifferences();

    EXPECT_EQ(world.manager.TotalFoundDifferencesCount(), 3);
    EXPECT_EQ(world.foundMarkers.Value(), 0);
    EXPECT_EQ(world.manager.CurrentFoundDifferenceCount(), 0);
    EXPECT_EQ(world.currentLevelData.Value()->FoundMarkers, std::vector<bool>(7, false));
    EXPECT_EQ(world.milestones.Take(), Milestones{});

    world.manager.MarkDifference(5);
    EXPECT_EQ(world.milestones.Take(), Milestones{"half_clues_found"})
        << "the 4th difference over both attempts";
    EXPECT_EQ(world.manager.TotalFoundDifferencesCount(), 4);
}

// A loss is remembered across a retry, so a later win no longer counts as a first try. Reviving
// cancels it, and since one flag holds the loss, a revive on the second attempt also wipes out the
// failure of the first.
TEST(LevelManagerTest, JourneyStepsOnlyForLevelsWonOnFirstTry)
{
    struct Case {
        const char* name;
        std::function<void(LevelManager&)> play;
        bool firstTry;
    };
    const Case cases[] = {
        {"won straight away", [](LevelManager&) {}, true},
        {"timed out, then revived",
            [](LevelManager& m) {
                m.LevelLost();
                m.IncrementReviveHints();
                m.CancelLoss();
            },
            true},
        {"failed, then retried",
            [](LevelManager& m) {
                m.LevelLost();
                m.ResetDifferences();
            },
            false},
        {"failed twice, revived on the second",
            [](LevelManager& m) {
                m.LevelLost();
                m.ResetDifferences();
                m.LevelLost();
                m.CancelLoss();
            },
            true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Playing world(3);
        c.play(world.manager);
        EXPECT_EQ(world.manager.LevelWonOnFirstTry(), c.firstTry);
        world.manager.IncrementProgress();
        EXPECT_EQ(world.journey.steps, c.firstTry ? 1 : 0);
    }

    // The constructor attached a journey, so it is detached here to show that the manager accepts
    // a null one.
    Playing alone(3);
    alone.manager.journeyManager = nullptr;
    alone.manager.IncrementProgress();
    EXPECT_EQ(alone.journey.steps, 0) << "without a journey the step goes nowhere";
}

// The hint and revive increments return the count before the step, so the first call gives 0,
// while adding seconds returns the new total: 30, then 40.
TEST(LevelManagerTest, HintsAndRevivesAreCountedApart)
{
    Playing world(3);
    EXPECT_EQ(world.manager.IncrementUsedHints(), 0);
    EXPECT_EQ(world.manager.IncrementUsedHints(), 1);
    EXPECT_EQ(world.manager.UsedHintsCount(), 2);
    EXPECT_EQ(world.manager.ReviveCount(), 0);
    EXPECT_EQ(world.manager.IncrementReviveHints(), 0);
    EXPECT_EQ(world.manager.ReviveCount(), 1);
    EXPECT_EQ(world.manager.UsedHintsCount(), 2);

    EXPECT_TRUE(world.manager.HasNotUsedFreeHint());
    world.manager.UsedFreeHint();
    EXPECT_FALSE(world.manager.HasNotUsedFreeHint());

    EXPECT_EQ(world.manager.IncreaseSecondCount(30), 30);
    EXPECT_EQ(world.manager.IncreaseSecondCount(10), 40);
    EXPECT_EQ(world.manager.TotalSecondCount(), 40);
}

// Which updates mark the record for saving (subscribers told at once, dirty) and which
// change it in memory only.
TEST(LevelManagerTest, OnlyTheMarkingUpdatesMarkTheRecordForSaving)
{
    struct Case {
        const char* name;
        std::function<void(LevelManager&)> update;
        bool marks;
    };
    const Case cases[] = {
        {"MarkDifference", [](LevelManager& m) { m.MarkDifference(0); }, true},
        {"TrackHalfCluesFound", [](LevelManager& m) { m.TrackHalfCluesFound(); }, false},
        {"IncrementUsedHints", [](LevelManager& m) { m.IncrementUsedHints(); }, false},
        {"IncrementReviveHints", [](LevelManager& m) { m.IncrementReviveHints(); }, false},
        {"IncreaseSecondCount", [](LevelManager& m) { m.IncreaseSecondCount(5); }, false},
        {"LevelLost", [](LevelManager& m) { m.LevelLost(); }, true},
        {"CancelLoss", [](LevelManager& m) { m.CancelLoss(); }, true},
        {"UsedFreeHint", [](LevelManager& m) { m.UsedFreeHint(); }, true},
        {"IncrementProgress", [](LevelManager& m) { m.IncrementProgress(); }, false},
        {"ResetDifferences", [](LevelManager& m) { m.ResetDifferences(); }, true},
        {"ResetCurrentLevel", [](LevelManager& m) { m.ResetCurrentLevel(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Playing world(4);
        // Three of four is already past half, so TrackHalfCluesFound has a milestone to handle and
        // still must not mark the record.
        world.currentLevelData.MutableValue()->TotalFoundDifferencesCount = 3;
        // Serializing after the setup leaves the record clean, so a dirty flag seen later comes
        // from the update under test. The subscription is made afterwards for the same reason.
        world.currentLevelData.Serialize();
        int heard = 0;
        Subscription subscription = world.currentLevelData.Subscribe([&] { ++heard; });
        c.update(world.manager);
        EXPECT_EQ(heard, c.marks ? 1 : 0);
        EXPECT_EQ(world.currentLevelData.IsDirty(), c.marks);
    }
}

// Every progress field is given a non-default value first, so one the reset forgot would make the
// whole-record comparison fail. Time spent survives at 77, and the found counter, which lives
// outside the record, must be cleared too.
TEST(LevelManagerTest, ResetCurrentLevelClearsEverythingButTheSeconds)
{
    Playing world(3);
    LevelData& record = *world.currentLevelData.MutableValue();
    record.LevelLost = true;
    record.HintUsed = true;
    record.HalfCluesFound = true;
    record.UsedHintsCount = 2;
    record.ReviveCount = 1;
    record.TotalFoundDifferencesCount = 5;
    record.SecondsSpent = 77;
    record.FoundMarkers = {true, false, true};
    world.foundMarkers.SetValue(2);

    world.manager.ResetCurrentLevel();
    LevelData expected = MakeLevel(3);
    expected.SecondsSpent = 77;
    EXPECT_EQ(*world.currentLevelData.Value(), expected);
    EXPECT_EQ(world.foundMarkers.Value(), 0);
}

// A plain LevelWorld is used because Playing would set a level. Updates then do nothing and
// queries give neutral answers: zero counts, hint 0, nothing found, and no loss on record, so the
// level counts as won on first try.
TEST(LevelManagerTest, WithoutARecordNothingBreaks)
{
    LevelWorld world;
    LevelManager& manager = world.manager;
    manager.MarkDifference(0);
    manager.LevelLost();
    manager.ResetCurrentLevel();
    EXPECT_EQ(manager.DifferenceCount(), 0);
    EXPECT_EQ(manager.GetRandomUnfoundHint(), 0);
    EXPECT_EQ(manager.IncrementUsedHints(), 0);
    EXPECT_FALSE(manager.IsDifferenceFound(0));
    EXPECT_TRUE(manager.LevelWonOnFirstTry());
    EXPECT_EQ(world.foundMarkers.Value(), 0);
}
