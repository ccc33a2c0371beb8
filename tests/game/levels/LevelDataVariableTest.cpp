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

struct VariableWorld {
    FrameStepper frames;
    Dispatcher dispatcher{frames.scheduler};
    LevelDataVariable record{dispatcher, "PlayerData_CurrentLevelData"};
};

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
    ASSERT_TRUE(world.record.Serialized_Load(
        R"({"ID":"a","DiffCount":7,"DesignSize":{"x":10,"y":10},"DiffPos":[]})"));
    EXPECT_EQ(world.record.Value()->FoundMarkers, std::vector<bool>(7, false));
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
    level.DifferenceSpritesBase64.clear();
    world.record.SetValue(level);
    ASSERT_TRUE(world.record.SetBaseSprite(SomeBytes));
    EXPECT_EQ(world.record.Value()->BaseSpriteBase64, Base64::Encode(SomeBytes));
    EXPECT_EQ(*world.record.GetBaseSprite(), SomeBytes);

    EXPECT_FALSE(world.record.SetDifferenceSprite(SomeBytes, 0))
        << "the patch list must be sized to DiffCount first";
    world.record.MutableValue()->DifferenceSpritesBase64.assign(3, "");
    ASSERT_TRUE(world.record.SetDifferenceSprite(SomeBytes, 2));
    EXPECT_EQ(*world.record.GetDifferenceSprite(2), SomeBytes);
    EXPECT_EQ(world.record.Value()->DifferenceSpritesBase64[0], "");
    EXPECT_FALSE(world.record.SetDifferenceSprite(SomeBytes, 3));
    EXPECT_FALSE(world.record.GetDifferenceSprite(-1));

    world.record.MutableValue()->DifferenceSpritesBase64[1] = "not base64!";
    auto broken = world.record.GetDifferenceSprite(1);
    ASSERT_FALSE(broken);
    EXPECT_NE(
        broken.ErrorMessage().find("difference picture 1 of level level_a"), std::string::npos)
        << broken.ErrorMessage();
}

// A save after a change to the counters only keeps the pictures' text; either way the
// stored text is exactly the record's full JSON form.
TEST(LevelDataVariableTest, SaveWritesExactlyTheFullJsonWhateverChanged)
{
    struct Case {
        const char* name;
        std::function<void(LevelData&)> change;
        bool keepsPictures;
    };
    const Case cases[] = {
        {"nothing", [](LevelData&) {}, true},
        {"a difference found",
            [](LevelData& l) {
                l.FoundMarkers[2] = true;
                l.TotalFoundDifferencesCount += 1;
            },
            true},
        {"a counter gains a digit", [](LevelData& l) { l.SecondsSpent = 100000; }, true},
        {"a counter loses digits", [](LevelData& l) { l.SecondsSpent = 0; }, true},
        {"flags flip",
            [](LevelData& l) {
                l.LevelLost = true;
                l.HalfCluesFound = true;
            },
            true},
        {"another identifier and level",
            [](LevelData& l) {
                l.ID = "b";
                l.levelID = 99;
            },
            true},
        {"base picture replaced", [](LevelData& l) { l.BaseSpriteBase64 = "QUJD"; }, false},
        {"base picture changed in place", [](LevelData& l) { l.BaseSpriteBase64[5] ^= 1; }, false},
        {"one patch changed", [](LevelData& l) { l.DifferenceSpritesBase64[1][0] = 'Z'; }, false},
        {"a patch more", [](LevelData& l) { l.DifferenceSpritesBase64.push_back("RA=="); }, false},
        {"patches gone", [](LevelData& l) { l.DifferenceSpritesBase64.clear(); }, false},
        {"two patches swapped",
            [](LevelData& l) {
                std::swap(l.DifferenceSpritesBase64[0], l.DifferenceSpritesBase64[1]);
            },
            false},
        {"a picture text that needs escaping",
            [](LevelData& l) { l.BaseSpriteBase64 = "a\"b\\c\n\xC3\xA9"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VariableWorld world;
        world.record.SetValue(MakeLevel(4));
        world.record.Serialize();
        c.change(*world.record.MutableValue());
        world.record.ForceSerialize();
        world.record.Serialize();
        EXPECT_EQ(world.record.Serialized(), ToJson(*world.record.Value()));
        EXPECT_EQ(world.record.LastSaveKeptPictures(), c.keepsPictures);
        EXPECT_FALSE(world.record.IsDirty());
    }
}

// The text read from the store is the basis of the next save when it is in the stored
// form; a text written some other way is simply written anew.
TEST(LevelDataVariableTest, SaveAfterLoadKeepsPicturesOnlyOfTextInTheStoredForm)
{
    const LevelData level = MakeLevel(3);
    struct Case {
        const char* name;
        std::string stored;
        bool keepsPictures;
    };
    std::string spaced = ToJson(level);
    spaced.insert(spaced.size() - 1, " ");
    const Case cases[] = {
        {"the stored form", ToJson(level), true},
        {"white space before the end", spaced, false},
        {"members in another order",
            R"({"DifferenceSpritesBase64":[],"ID":"x","DiffCount":0,"BaseSpriteBase64":"QUJD"})",
            false},
        {"an unknown member at the end",
            ToJson(level).substr(0, ToJson(level).size() - 1) + R"(,"x":1})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VariableWorld world;
        ASSERT_TRUE(world.record.Serialized_Load(c.stored));
        world.record.MutableValue()->SecondsSpent += 7;
        world.record.ForceSerialize();
        world.record.Serialize();
        EXPECT_EQ(world.record.Serialized(), ToJson(*world.record.Value()));
        EXPECT_EQ(world.record.LastSaveKeptPictures(), c.keepsPictures);
    }
}

TEST(LevelDataVariableTest, NoRecordIsStoredAsTheEmptyText)
{
    VariableWorld world;
    world.record.SetValue(MakeLevel(2));
    world.record.Serialize();
    world.record.SetValue(std::nullopt);
    world.record.Serialize();
    EXPECT_EQ(world.record.Serialized(), "");
}

TEST(LevelDataVariableTest, RecordsMoveBetweenVariablesWithTheirStoredText)
{
    VariableWorld world;
    LevelDataVariable slot(world.dispatcher, "PlayerData_LevelBatch.0");
    ASSERT_TRUE(slot.Serialized_Load(ToJson(MakeLevel(3, "from_slot"))));

    world.record.CopyRecordFrom(slot);
    EXPECT_EQ(world.record.Value(), slot.Value());
    EXPECT_TRUE(world.record.IsDirty());
    world.record.MutableValue()->levelID = 22;
    world.record.Serialize();
    EXPECT_TRUE(world.record.LastSaveKeptPictures());
    EXPECT_EQ(world.record.Serialized(), ToJson(*world.record.Value()));

    LevelDataVariable next(world.dispatcher, "PlayerData_LevelBatch.1");
    next.TakeRecordFrom(slot);
    EXPECT_EQ(next.Value()->ID, "from_slot");
    EXPECT_FALSE(slot.HasRecord());
    EXPECT_TRUE(slot.IsDirty());
    next.Serialize();
    EXPECT_TRUE(next.LastSaveKeptPictures());
    EXPECT_EQ(next.Serialized(), ToJson(*next.Value()));
}

TEST(LevelDataVariableTest, SubscribersHearOfLoadsOnTheNextFrame)
{
    VariableWorld world;
    int heard = 0;
    Subscription subscription = world.record.Subscribe([&] { ++heard; });
    ASSERT_TRUE(world.record.LoadLevelFile(
        R"({"ID":"a","DiffCount":1,"DesignSize":{"x":10,"y":10},"DiffPos":[{"x":1,"y":1}]})", "3"));
    EXPECT_EQ(heard, 0);
    world.frames.Step();
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(world.record.IsDirty());
}
