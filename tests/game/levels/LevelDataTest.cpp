/*
 * Pins down the JSON form in which a level record is stored and the two questions asked about a
 * record's state. One sample record is written and compared as text, then read back and compared
 * as a value, so writer and reader are held to the same format. Partial and blank records cover
 * what reading fills in and what counts as empty or complete.
 */
#include "game/levels/LevelData.h"

#include "engine/codec/JsonRecord.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

// Most members differ from their defaults, so one lost on the way shows up. The fractions are
// halves and quarters, which a float holds exactly, so both the text and the value read back can
// be compared for equality.
LevelData SmallLevel()
{
    LevelData level;
    level.levelID = 21;
    level.ID = "lvl_21";
    level.DiffCount = 2;
    level.UsedHintsCount = 1;
    level.ReviveCount = 0;
    level.TotalFoundDifferencesCount = 3;
    level.SecondsSpent = 40;
    level.DesignSize = {1080, 810};
    level.DiffPos = {{10.5f, 20}, {30, 40.25f}};
    level.FoundMarkers = {true, false};
    level.HintUsed = true;
    level.BaseSpriteBase64 = "QUJD";
    level.DifferenceSpritesBase64 = {"RA==", "RQ=="};
    return level;
}

} // namespace

// The stored form is the save format: every member, named as the field, in this order.
TEST(LevelDataTest, JsonFormHasEveryFieldInOrder)
{
    // The whole text is compared, so renaming, moving or adding a member fails here. Members at
    // false or 0 are written too, not left out.
    EXPECT_EQ(ToJson(SmallLevel()),
        R"({"levelID":21,"ID":"lvl_21","DiffCount":2,"UsedHintsCount":1,"ReviveCount":0,)"
        R"("TotalFoundDifferencesCount":3,"SecondsSpent":40,"DesignSize":{"x":1080,"y":810},)"
        R"("DiffPos":[{"x":10.5,"y":20},{"x":30,"y":40.25}],"FoundMarkers":[true,false],)"
        R"("LevelLost":false,"HintUsed":true,"HalfCluesFound":false,"BaseSpriteBase64":"QUJD",)"
        R"("DifferenceSpritesBase64":["RA==","RQ=="]})");
}

TEST(LevelDataTest, ReadingKeepsDefaultsForAbsentMembersAndIgnoresUnknownOnes)
{
    auto read = FromJson<LevelData>(
        R"({"ID":"x","DiffCount":1,"DiffPos":[{"x":1,"y":2}],"Author":"someone","extra":[1,2]})");
    ASSERT_TRUE(read) << read.ErrorMessage();
    // Two layers are tested: the result says that the text could be read, and the value inside it
    // says that there is a record. Both must hold before the double dereference below.
    ASSERT_TRUE(*read);
    LevelData expected;
    expected.ID = "x";
    expected.DiffCount = 1;
    expected.DiffPos = {{1, 2}};
    EXPECT_EQ(**read, expected);
    EXPECT_EQ(FromJson<LevelData>(ToJson(SmallLevel()))->value(), SmallLevel());
}

// Emptiness depends on the ID alone, so a blank ID makes a record empty even with a picture.
// Completeness needs a non-blank ID and a non-blank base. An ID without a picture is neither, so
// one answer cannot be had by negating the other. No row sets differences or patches, so their
// part in completeness is not covered here.
TEST(LevelDataTest, EmptyAndCompleteFollowTheIdAndBasePicture)
{
    struct Case {
        const char* id;
        const char* base;
        bool empty;
        bool complete;
    };
    const Case cases[] = {
        {"", "", true, false},
        {"  \t", "QUJD", true, false},
        {"lvl", "", false, false},
        {"lvl", " ", false, false},
        {"lvl", "QUJD", false, true},
    };
    for (const Case& c : cases) {
        LevelData level;
        level.ID = c.id;
        level.BaseSpriteBase64 = c.base;
        EXPECT_EQ(level.IsEmpty(), c.empty) << '"' << c.id << "\" / \"" << c.base << '"';
        EXPECT_EQ(level.IsComplete(), c.complete) << '"' << c.id << "\" / \"" << c.base << '"';
    }
}
