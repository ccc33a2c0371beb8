/*
 * These tests drive one LevelDataVariable through the ways a level record gets in and out of it:
 * handed over as a value, read from JSON text, taken from another variable, or changed in place
 * and written back by Serialize. They hold the two forms of the record together: the value in
 * memory and the stored text, with the dirty flag telling whether the text is behind. Loading
 * leaves the variable clean, taking a record makes it dirty, and Serialize clears the flag again.
 * Pictures sit in the record as Base64 text, so the picture setters need a record, and a patch
 * needs an entry in the list, before they accept bytes. Subscribers are told through the
 * dispatcher, which runs on the scheduler of the stepped frames.
 */
#include "game/levels/LevelDataVariable.h"

#include "engine/codec/Base64.h"
#include "engine/codec/JsonRecord.h"
#include "framework/variables/Dispatcher.h"

#include "LevelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vistrel;
using vistrel::testing::FrameStepper;
using vistrel::testing::MakeLevel;

namespace {

// The members are built in the order they are declared and each needs the one above it: the
// dispatcher takes the scheduler inside `frames`, and the record takes the dispatcher. Reordering
// them would hand over a reference to something not yet built.
struct VariableWorld {
    FrameStepper frames;
    Dispatcher dispatcher{frames.scheduler};
    LevelDataVariable record{dispatcher, "PlayerData_CurrentLevelData"};
};

// Holds a zero byte and bytes above 127, so treating the picture as C text or as signed characters
// would show. Ten bytes are also not a multiple of three, which makes Base64 end on a partial
// group.
const std::vector<uint8_t> SomeBytes = {0x89, 'P', 'N', 'G', 0, 1, 2, 250, 251, 252};

} // namespace

TEST(LevelDataVariableTest, NothingStoredHoldsNoRecordAfterEnable)
{
    VariableWorld world;
    world.record.OnEnable();
    EXPECT_FALSE(world.record.HasRecord());
    EXPECT_EQ(world.record.Serialized(), "");

    // Nor does enabling wipe a record it was given.
    world.record.SetValue(MakeLevel(2));
    world.record.OnEnable();
    EXPECT_TRUE(world.record.HasRecord());
}

TEST(LevelDataVariableTest, LoadedRecordWithoutFoundMarkersGetsOneUnfoundFlagPerDifference)
{
    VariableWorld world;
    // DiffPos is empty while DiffCount is 7, so the seven flags can only have been counted from
    // DiffCount.
    ASSERT_TRUE(world.record.Serialized_Load(
        R"({"ID":"a","DiffCount":7,"DesignSize":{"x":10,"y":10},"DiffPos":[]})"));
    EXPECT_EQ(world.record.Value()->FoundMarkers, std::vector<bool>(7, false));
    // Filling in the flags belongs to loading and does not count as a change to store.
    EXPECT_FALSE(world.record.IsDirty());

    // Flags that were stored stay as they were.
    ASSERT_TRUE(
        world.record.Serialized_Load(R"({"ID":"a","DiffCount":2,"FoundMarkers":[true,false]})"));
    EXPECT_EQ(world.record.Value()->FoundMarkers, (std::vector<bool>{true, false}));
}

TEST(LevelDataVariableTest, PicturesGoInAsBase64AndComeBackAsTheSameBytes)
{
    VariableWorld world;
    EXPECT_FALSE(world.record.SetBaseSprite(SomeBytes)) << "no record to hold it";

    LevelData level = MakeLevel(3);
    // With the list emptied, even index 0 is out of range below, although DiffCount is 3.
    level.DifferenceSpritesBase64.clear();
    world.record.SetValue(level);
    ASSERT_TRUE(world.record.SetBaseSprite(SomeBytes));
    EXPECT_EQ(world.record.Value()->BaseSpriteBase64, Base64::Encode(SomeBytes));
    EXPECT_EQ(*world.record.GetBaseSprite(), SomeBytes);

    EXPECT_FALSE(world.record.SetDifferenceSprite(SomeBytes, 0))
        << "the patch list must be sized to DiffCount first";
    // Three entries make 0 to 2 the valid indices, so 3 and -1 are both refused further down.
    world.record.MutableValue()->DifferenceSpritesBase64.assign(3, "");
    ASSERT_TRUE(world.record.SetDifferenceSprite(SomeBytes, 2));
    EXPECT_EQ(*world.record.GetDifferenceSprite(2), SomeBytes);
    EXPECT_EQ(world.record.Value()->DifferenceSpritesBase64[0], "");
    EXPECT_FALSE(world.record.SetDifferenceSprite(SomeBytes, 3));
    EXPECT_FALSE(world.record.GetDifferenceSprite(-1));

    // Written past the setter, which would have encoded it, so the fault first shows when the
    // picture is read. The error must name both the patch and the level.
    world.record.MutableValue()->DifferenceSpritesBase64[1] = "not base64!";
    auto broken = world.record.GetDifferenceSprite(1);
    ASSERT_FALSE(broken);
    EXPECT_NE(
        broken.ErrorMessage().find("difference picture 1 of level level_a"), std::string::npos)
        << broken.ErrorMessage();
}

// The variable writes its records itself (faster than the generic writer); its text
// must be the record's JSON form to the byte, whatever the record holds and whatever
// text it wrote before.
TEST(LevelDataVariableTest, StoredTextIsExactlyTheRecordsJson)
{
    // `shape` changes a fresh four-difference level into the one the case is about; an empty one
    // leaves it as made.
    struct Case {
        const char* name;
        std::function<void(LevelData&)> shape;
    };
    const Case cases[] = {
        {"a level with pictures", [](LevelData&) {}},
        {
            "a difference found",
            [](LevelData& l) {
                l.FoundMarkers[2] = true;
                l.TotalFoundDifferencesCount = 12;
                l.HalfCluesFound = true;
            },
        },
        {"no pictures",
            [](LevelData& l) {
                l.BaseSpriteBase64.clear();
                l.DifferenceSpritesBase64.clear();
            }},
        {"one patch", [](LevelData& l) { l.DifferenceSpritesBase64.resize(1); }},
        {"empty patches", [](LevelData& l) { l.DifferenceSpritesBase64.assign(3, ""); }},
        {"much longer pictures",
            [](LevelData& l) { l.BaseSpriteBase64 = std::string(300000, 'Q') + "=="; }},
        {"a picture text that needs escaping",
            [](LevelData& l) { l.DifferenceSpritesBase64[1] = "a\"b\\c\n\x01\xC3\xA9 \x7f"; }},
        {"text that is not UTF-8", [](LevelData& l) { l.BaseSpriteBase64 = "ab\xff\xfe"; }},
        {"an identifier with quotes and accents",
            [](LevelData& l) { l.ID = "niveau \"\xC3\xA9t\xC3\xA9\""; }},
        {"odd numbers",
            [](LevelData& l) {
                // The lowest 32-bit int is spelled as a subtraction because 2147483648 on its own
                // does not fit an int.
                l.SecondsSpent = -2147483647 - 1;
                // 0.1f has no exact binary form and -0.0f carries a sign that a shortcut for zero
                // would drop; the next line adds a very small number and one close to the largest
                // float.
                l.DesignSize = {0.1f, -0.0f};
                l.DiffPos[0] = {1e-7f, 3.4e38f};
            }},
    };
    // One variable serves all the cases, so each text is written over the one left by the case
    // before; a world per case would not exercise that.
    VariableWorld world;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelData level = MakeLevel(4);
        c.shape(level);
        // Each case overwrites the text of the one before, longer or shorter.
        world.record.SetValue(level);
        world.record.Serialize();
        // ToJson is the generic writer and serves as the reference, so a field added to the record
        // has to reach both writers.
        EXPECT_EQ(world.record.Serialized(), ToJson(level));
        EXPECT_FALSE(world.record.IsDirty());
        EXPECT_EQ(world.record.Value(), level) << "the pictures are back in the record";
    }
}

TEST(LevelDataVariableTest, NoRecordIsStoredAsTheEmptyText)
{
    VariableWorld world;
    // A text is stored first, so that the empty one at the end shows it was cleared and not just
    // never written.
    world.record.SetValue(MakeLevel(2));
    world.record.Serialize();
    world.record.SetValue(std::nullopt);
    world.record.Serialize();
    EXPECT_EQ(world.record.Serialized(), "");
}

TEST(LevelDataVariableTest, TakingARecordLeavesTheOtherVariableWithout)
{
    VariableWorld world;
    LevelDataVariable slot(world.dispatcher, "PlayerData_LevelBatch.1");
    ASSERT_TRUE(slot.Serialized_Load(ToJson(MakeLevel(3, "from_slot"))));
    // A copy, since taking the record empties the slot and a reference into it could not be
    // compared afterwards.
    const LevelData taken = *slot.Value();

    world.record.TakeRecordFrom(slot);
    EXPECT_EQ(world.record.Value(), taken);
    EXPECT_TRUE(world.record.IsDirty());
    EXPECT_FALSE(slot.HasRecord());
    // Both sides have to be stored again: if the slot stayed clean, its old text would still hold
    // the level that has moved.
    EXPECT_TRUE(slot.IsDirty());
    world.record.Serialize();
    slot.Serialize();
    EXPECT_EQ(world.record.Serialized(), ToJson(taken));
    EXPECT_EQ(slot.Serialized(), "");
}

TEST(LevelDataVariableTest, SubscribersHearOfLoadsOnTheNextFrame)
{
    VariableWorld world;
    int heard = 0;
    Subscription subscription = world.record.Subscribe([&] { ++heard; });
    ASSERT_TRUE(world.record.LoadLevelFile(
        R"({"ID":"a","DiffCount":1,"DesignSize":{"x":1080,"y":810},"DiffPos":[{"x":1,"y":1}]})",
        "3"));
    // The load itself calls nobody; one step of the frames delivers the single call.
    EXPECT_EQ(heard, 0);
    world.frames.Step();
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(world.record.IsDirty());
}
