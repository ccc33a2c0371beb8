/*
 * Checks how a reactive variable moves between its value, its stored text and its dirty flag, and
 * when its subscribers hear of it. Sets and loads queue notifications in the dispatcher, which
 * runs on the frame stepper's scheduler, so a test changes a variable, then steps a frame to have
 * its callbacks run. ForceSerialize is the exception and notifies before it returns. A set leaves
 * the text behind the value until Serialized_Save brings it up to date and clears the dirty flag.
 */
#include "framework/variables/BoolVariable.h"
#include "framework/variables/DateTimeVariable.h"
#include "framework/variables/Dispatcher.h"
#include "framework/variables/FloatVariable.h"
#include "framework/variables/IntArrayVariable.h"
#include "framework/variables/IntVariable.h"
#include "framework/variables/LanguageVariable.h"
#include "framework/variables/LocalNotifsVariable.h"

#include "StorageTestSupport.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace vistrel;

namespace {

class ReactiveVariableTest : public ::testing::Test {
protected:
    // The stepper must stay above the dispatcher: members are built in this order and the
    // dispatcher takes its scheduler.
    vistrel::testing::FrameStepper frames;
    Dispatcher dispatcher{frames.scheduler};
};

} // namespace

TEST_F(ReactiveVariableTest, SettingTheSameValueStillMarksDirtyAndNotifiesOnceNextFrame)
{
    IntVariable coins(dispatcher, "PlayerData_Coins", 7);
    coins.OnEnable();
    int heard = 0;
    auto subscription = coins.Subscribe([&] { ++heard; });

    coins.SetValue(7);
    EXPECT_TRUE(coins.IsDirty());
    EXPECT_EQ(heard, 0) << "subscribers never run inside the setter";
    frames.Step();
    EXPECT_EQ(heard, 1);
    // A second frame without a new set must stay silent: the frame that delivers a notification
    // also uses it up.
    frames.Step();
    EXPECT_EQ(heard, 1);
}

TEST_F(ReactiveVariableTest, ThreeSetsInOneFrameGiveThreeNotificationsThatSeeTheLastValue)
{
    IntVariable level(dispatcher, "Level", 1);
    std::vector<int> seen;
    int display = 0;
    auto subscription = level.Subscribe([&] { seen.push_back(level.Value()); });
    auto twice = level.Subscribe([&] { seen.push_back(-level.Value()); });
    auto displayed = level.OnDisplayValueChanged.Subscribe([&] { ++display; });

    level.SetValue(2);
    level.SetValue(3);
    level.SetValue(4);
    frames.Step();
    // Each of the three queued rounds calls both subscribers in the order they subscribed. The
    // value is read at delivery, so every round gives 4 and -4, and 2 and 3 are never seen.
    EXPECT_EQ(seen, (std::vector<int>{4, -4, 4, -4, 4, -4}));
    EXPECT_EQ(display, 3);
}

TEST_F(ReactiveVariableTest, ForceSerializeNotifiesBeforeItReturns)
{
    LocalNotifsVariable notifs(dispatcher, "Notifs", LocalNotifs{{}, {60}});
    notifs.OnEnable();
    int heard = 0;
    auto subscription = notifs.Subscribe([&] { ++heard; });

    // Editing the record in place goes round SetValue, so neither the dirty flag nor the
    // subscribers learn of it until ForceSerialize.
    notifs.MutableValue()->delays.push_back(120);
    EXPECT_FALSE(notifs.IsDirty());
    notifs.ForceSerialize();
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(notifs.IsDirty());
    EXPECT_EQ(notifs.Serialized_Save(), R"({"texts":[],"delays":[60,120]})");
    EXPECT_FALSE(notifs.IsDirty());
}

TEST_F(ReactiveVariableTest, TheValueIsAFreshReadingOfTheDefaultAndTheDefaultIsUntouched)
{
    // The text format ends at seconds, so a value read back from it loses the 750 milliseconds:
    // 14:07:09.750 becomes 14:07:09.
    DateTime withMilliseconds = *DateTime::FromParts(2024, 3, 5, 14, 7, 9, 750);
    DateTimeVariable lastGift(dispatcher, "LastGift", withMilliseconds);
    IntArrayVariable seen(dispatcher, "Seen", {4});
    int heard = 0;
    auto a = lastGift.Subscribe([&] { ++heard; });
    auto b = seen.Subscribe([&] { ++heard; });

    lastGift.OnEnable();
    seen.OnEnable();
    EXPECT_EQ(lastGift.Value(), withMilliseconds.WholeSeconds());
    EXPECT_EQ(lastGift.Serialized(), "03/05/2024 14:07:09");
    seen.Add(9);
    // If the value shared its storage with the default, Add would have made this {4, 9} and
    // SetDefaultValue could not get back to {4}.
    EXPECT_EQ(seen._defaultValue, std::vector<int32_t>{4});
    EXPECT_TRUE(seen.Contains(9));
    EXPECT_FALSE(seen.Contains(5));

    seen.SetDefaultValue();
    EXPECT_EQ(seen.Value(), std::vector<int32_t>{4});
    EXPECT_TRUE(seen.IsDirty()) << "SetDefaultValue leaves the dirty flag alone";
    frames.Step();
    // The counter listens to both variables, so 1 also shows that OnEnable and SetDefaultValue
    // queue nothing.
    EXPECT_EQ(heard, 1) << "only Add notified";
}

// A force save writes a variable that was neither enabled nor loaded: it must write the
// default, not an empty text that would read back as 0.
TEST_F(ReactiveVariableTest, AVariableBuiltWithADefaultHoldsTheDefaultsText)
{
    IntVariable lives(dispatcher, "Lives", 5);
    EXPECT_EQ(lives.Value(), 5);
    EXPECT_EQ(lives.Serialized_Save(), "5");
    // OnEnable is not called here, so the milliseconds are already gone after construction.
    DateTimeVariable since(dispatcher, "Since", *DateTime::FromParts(2024, 3, 5, 14, 7, 9, 750));
    EXPECT_EQ(since.Value(), *DateTime::FromParts(2024, 3, 5, 14, 7, 9));
}

TEST_F(ReactiveVariableTest, EmptyStoredTextReadsAsZeroForValuesAndAsNothingForArraysAndRecords)
{
    IntVariable count(dispatcher, "Count", 5);
    BoolVariable flag(dispatcher, "Flag", true);
    LanguageVariable language(dispatcher, "Language", SystemLanguage::English);
    IntArrayVariable list(dispatcher, "List", {1, 2});
    LocalNotifsVariable notifs(dispatcher, "Notifs", LocalNotifs{});

    // Empty text counts as a successful load, not as an error, whatever the type.
    for (PersistentVariable* variable :
        std::initializer_list<PersistentVariable*>{&count, &flag, &language, &list, &notifs})
        ASSERT_TRUE(variable->Serialized_Load(""));
    EXPECT_EQ(count.Value(), 0);
    EXPECT_EQ(count.Serialized(), "0");
    EXPECT_FALSE(flag.Value());
    EXPECT_EQ(flag.Serialized(), "False");
    // The default was English, so empty text does not fall back to the default.
    EXPECT_EQ(language.Value(), SystemLanguage::Afrikaans);
    EXPECT_TRUE(list.Value().empty());
    EXPECT_EQ(list.Serialized(), "");
    // The default here is a record with empty lists; after the load there is no record at all.
    EXPECT_FALSE(notifs.Value().has_value());
}

TEST_F(ReactiveVariableTest, LoadingNotifiesAndLeavesTheVariableClean)
{
    FloatVariable volume(dispatcher, "Volume", 1.0f);
    int heard = 0;
    auto subscription = volume.Subscribe([&] { ++heard; });
    // Marked dirty first, so that the clean check below proves the load cleared the flag.
    volume.SetDirty();
    // A decimal comma is accepted. 0.75 has an exact binary form, so comparing floats for equality
    // holds.
    ASSERT_TRUE(volume.Serialized_Load("0,75"));
    EXPECT_EQ(volume.Value(), 0.75f);
    EXPECT_FALSE(volume.IsDirty());
    frames.Step();
    EXPECT_EQ(heard, 1);
    // A clean variable saves the text it was loaded from, as it was stored.
    EXPECT_EQ(volume.Serialized_Save(), "0,75");
}

TEST_F(ReactiveVariableTest, UnreadableTextIsLoggedWithTheKey)
{
    vistrel::testing::LogCatcher log;
    IntVariable stars(dispatcher, "PlayerData_Stars", 3);
    stars.OnEnable();
    // A bad integer still loads: it becomes 0, not the default 3, and the log line is the trace it
    // leaves.
    ASSERT_TRUE(stars.Serialized_Load("three"));
    EXPECT_EQ(stars.Value(), 0);
    EXPECT_TRUE(log.Has("PlayerData_Stars")) << ::testing::PrintToString(log.lines);

    DateTime start = *DateTime::FromParts(2025, 1, 2, 3, 4, 5);
    DateTimeVariable since(dispatcher, "Since", start);
    since.OnEnable();
    Result<void> read = since.Serialized_Load("not a date");
    // A bad date, unlike a bad integer, fails the load and leaves both value and text as they
    // were.
    ASSERT_FALSE(read);
    EXPECT_NE(read.ErrorMessage().find("Since"), std::string::npos);
    EXPECT_EQ(since.Value(), start);
    EXPECT_EQ(since.Serialized(), "01/02/2025 03:04:05") << "the text stays that of the value";
}

TEST_F(ReactiveVariableTest, SaveAsksForTheTextAndSerializesOnlyWhenDirty)
{
    BoolVariable music(dispatcher, "Music", true);
    music.OnEnable();
    int saves = 0;
    auto subscription = music.onSave.Subscribe([&] { ++saves; });
    EXPECT_EQ(music.Serialized_Save(), "True");
    music.SetValue(false);
    // Setting does not touch the text, so it still reads "True" until the save below.
    EXPECT_EQ(music.Serialized(), "True");
    EXPECT_EQ(music.Serialized_Save(), "False");
    EXPECT_FALSE(music.IsDirty());
    // The clean save counts as well as the dirty one, while reading Serialized does not raise
    // onSave.
    EXPECT_EQ(saves, 2);
}

TEST_F(ReactiveVariableTest, TheCloudKeyDropsThePlayerDataPrefix)
{
    IntVariable lives(dispatcher, "PlayerData_Lives_PlayerData_", 5);
    // The prefix is dropped at the end of the key as well as at its start, which leaves "Lives_".
    EXPECT_EQ(lives.CloudStorageKey(), "Lives_");
    lives.key = "Other";
    EXPECT_EQ(lives.CloudStorageKey(), "Lives_") << "worked out once";
}

TEST_F(ReactiveVariableTest, AnotherThreadMaySetAValueAndTheNotificationRunsOnTheMainThread)
{
    IntVariable downloaded(dispatcher, "Downloaded", 0);
    std::thread::id heardOn;
    int heard = 0;
    auto subscription = downloaded.Subscribe([&] {
        heardOn = std::this_thread::get_id();
        ++heard;
    });
    std::thread worker([&] {
        for (int i = 1; i <= 100; ++i)
            downloaded.SetValue(i);
    });
    // Joining first orders the worker's last set before the read below. No callback has run yet,
    // since delivery waits for Step on this thread.
    worker.join();
    EXPECT_EQ(downloaded.Value(), 100);
    frames.Step();
    // Sets from another thread are not merged: 100 sets give 100 calls. A plain int is enough, as
    // the callbacks run on this thread.
    EXPECT_EQ(heard, 100);
    EXPECT_EQ(heardOn, std::this_thread::get_id());
}

TEST_F(ReactiveVariableTest, AVariableGoneBeforeItsNotificationIsNotCalled)
{
    int heard = 0;
    // Declared outside the block so that the subscription outlives the variable it came from.
    Subscription subscription;
    {
        auto temporary = std::make_unique<IntVariable>(dispatcher, "Temp", 0);
        subscription = temporary->Subscribe([&] { ++heard; });
        // Queues a notification, then the variable is destroyed at the closing brace before any
        // frame can deliver it.
        temporary->SetValue(1);
    }
    frames.Step();
    EXPECT_EQ(heard, 0);
}
