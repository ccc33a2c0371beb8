/*
 * Wires condition objects to variables, writes values and checks what IsValid answers. The
 * conditions hold plain pointers to variables owned by the fixture, so each test sets those
 * pointers before it expects a real comparison. IsValid works from the values of that moment,
 * without a frame step, while a reactive condition tells its subscribers of a changed variable on
 * the next step or when it is asked. Sets of conditions are run over stubs that count their calls,
 * and the first-game condition is run against a storage built anew for each outcome.
 */
#include "framework/events/Condition_False.h"
#include "framework/events/Condition_GreaterThan.h"
#include "framework/events/Condition_GreaterThan_AB.h"
#include "framework/events/Condition_IsFirstGame.h"
#include "framework/events/Condition_NoAds.h"
#include "framework/events/Conditions.h"
#include "framework/events/ReactiveCondition_SimpleIntVariableComparison.h"
#include "framework/variables/Dispatcher.h"
#include "framework/variables/QuillmereGameData.h"

#include "framework/variables/StorageTestSupport.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

// Member order matters: the dispatcher takes the scheduler from frames, and each variable takes
// the dispatcher, so each must be declared after what it uses. GoogleTest builds a new fixture for
// each TEST_F, so the variables start again at 0 and false.
class ConditionTest : public ::testing::Test {
protected:
    vistrel::testing::FrameStepper frames;
    Dispatcher dispatcher{frames.scheduler};
    IntVariable first{dispatcher, "First", 0};
    IntVariable second{dispatcher, "Second", 0};
    IntVariable secondB{dispatcher, "SecondB", 0};
    BoolVariable flag{dispatcher, "Flag", false};
};

// A condition with a fixed answer that counts how often it was asked.
struct Fixed : Condition {
    explicit Fixed(bool answer)
        : answer(answer)
    {
    }
    bool IsValid() override
    {
        // Counts before answering, so a test can tell a condition that was skipped from one that
        // was asked and said no.
        ++asked;
        return answer;
    }
    bool answer;
    int asked = 0;
};

} // namespace

TEST_F(ConditionTest, SimpleConditionsAnswerFalseWhenAVariableIsMissing)
{
    Condition_False isOff;
    Condition_NoAds noAds;
    Condition_GreaterThan greater;
    EXPECT_FALSE(isOff.IsValid());
    EXPECT_FALSE(noAds.IsValid());
    EXPECT_FALSE(greater.IsValid());
    // One operand alone is still not enough: with the second variable unset the answer stays
    // false.
    greater._variableFirst = &first;
    EXPECT_FALSE(greater.IsValid());

    // Both conditions share one flag and read it in opposite ways, so exactly one of them holds in
    // each row below.
    isOff._variable = noAds._noAdsBought = &flag;
    greater._variableSecond = &second;
    struct Case {
        bool flag;
        int first, second;
        bool off, noAds, greater;
    };
    // The comparison is strict: 3 > 2 holds, but the equal pair 2 and 2 does not, and neither does
    // -1 > 0.
    const Case cases[] = {
        {false, 3, 2, true, false, true},
        {true, 2, 2, false, true, false},
        {true, -1, 0, false, true, false},
    };
    for (const Case& c : cases) {
        flag.SetValue(c.flag);
        first.SetValue(c.first);
        second.SetValue(c.second);
        EXPECT_EQ(isOff.IsValid(), c.off);
        EXPECT_EQ(noAds.IsValid(), c.noAds);
        EXPECT_EQ(greater.IsValid(), c.greater);
    }
}

TEST_F(ConditionTest, TheABConditionComparesWithBOnlyWhileItsSwitchIsOn)
{
    second.SetValue(5);
    secondB.SetValue(10);
    first.SetValue(7);
    struct Case {
        BoolVariable* useB;
        bool useBValue;
        IntVariable* a;
        IntVariable* b;
        bool valid;
    };
    // First is 7, A is 5 and B is 10. Without a switch, or with it off, 7 > 5 holds; with it on, 7
    // > 10 fails. The fourth row selects a missing B and must answer false, where falling back to
    // A would give true. The last row shows that a missing B does no harm while A is the one in
    // use.
    const Case cases[] = {
        {nullptr, false, &second, &secondB, true},
        {&flag, false, &second, &secondB, true},
        {&flag, true, &second, &secondB, false},
        {&flag, true, &second, nullptr, false},
        {&flag, false, nullptr, &secondB, false},
        {nullptr, false, &second, nullptr, true},
    };
    for (const Case& c : cases) {
        // A new condition for each row keeps pointers from an earlier row out of the next one.
        Condition_GreaterThan_AB condition;
        condition._useB = c.useB;
        condition._variableFirst = &first;
        condition._variableSecond_A = c.a;
        condition._variableSecond_B = c.b;
        flag.SetValue(c.useBValue);
        EXPECT_EQ(condition.IsValid(), c.valid);
    }
}

TEST_F(ConditionTest, TheComparisonAppliesItsOperand)
{
    struct Case {
        ComparisonOperand operand;
        bool less, equal, greater;
    };
    // The columns are the answers for first at 3, 4 and 5 against a second of 4. The last two rows
    // cast numbers that match no listed operand, and such an operand must answer false for every
    // order of the values.
    const Case cases[] = {
        {ComparisonOperand::Equal, false, true, false},
        {ComparisonOperand::LessThan, true, false, false},
        {ComparisonOperand::LessThanOrEqual, true, true, false},
        {ComparisonOperand::GreaterThan, false, false, true},
        {ComparisonOperand::GreaterThanOrEqual, false, true, true},
        {static_cast<ComparisonOperand>(5), false, false, false},
        {static_cast<ComparisonOperand>(-1), false, false, false},
    };
    ReactiveCondition_SimpleIntVariableComparison condition;
    condition._variableFirst = &first;
    condition._variableSecond = &second;
    second.SetValue(4);
    for (const Case& c : cases) {
        // All rows share the same expectation lines, so the trace adds the operand's number to a
        // failure message.
        SCOPED_TRACE(static_cast<int>(c.operand));
        condition._comparisonOperand = c.operand;
        first.SetValue(3);
        EXPECT_EQ(condition.IsValid(), c.less);
        first.SetValue(4);
        EXPECT_EQ(condition.IsValid(), c.equal);
        first.SetValue(5);
        EXPECT_EQ(condition.IsValid(), c.greater);
    }
    // First is still 5 from the last row, which was greater than second's 4, so the false answer
    // here comes from the missing variable and not from the numbers.
    condition._variableSecond = nullptr;
    condition._comparisonOperand = ComparisonOperand::GreaterThan;
    EXPECT_FALSE(condition.IsValid());
}

TEST_F(ConditionTest, AReactiveComparisonTellsOnlyWhenItsAnswerFlips)
{
    ReactiveCondition_SimpleIntVariableComparison unlocked;
    unlocked._comparisonOperand = ComparisonOperand::GreaterThanOrEqual;
    unlocked._variableFirst = &first;
    unlocked._variableSecond = &second;
    second.SetValue(10);
    first.SetValue(1);
    // Lets the notifications from the setup writes run out before the condition is enabled, so
    // they cannot be counted later. The starting answer is 1 >= 10, which is false.
    frames.Step();
    unlocked.OnEnable();
    int told = 0;
    auto subscription = unlocked.Subscribe([&] { ++told; });

    first.SetValue(5);
    frames.Step();
    EXPECT_EQ(told, 0) << "still below: no flip";
    first.SetValue(10);
    EXPECT_EQ(told, 0) << "variables notify on the next frame";
    frames.Step();
    EXPECT_EQ(told, 1);
    // The variable changes but the answer does not: 10 >= 8 is as true as 10 >= 10 was, so the
    // count stays at 1.
    second.SetValue(8);
    frames.Step();
    EXPECT_EQ(told, 1);
    // Now 10 >= 11 fails, so this is a flip back to false and the second call.
    second.SetValue(11);
    frames.Step();
    EXPECT_EQ(told, 2);

    // Once disabled, the condition no longer follows its variables: 10 >= 0 is true again, yet the
    // frame step tells nobody. IsValid then compares with the last known answer and runs the
    // subscriber itself, so asking can have side effects.
    unlocked.OnDisable();
    second.SetValue(0);
    frames.Step();
    EXPECT_EQ(told, 2);
    EXPECT_TRUE(unlocked.IsValid()) << "asking notices the flip";
    EXPECT_EQ(told, 3);
}

TEST_F(ConditionTest, ASetOfConditionsStopsAtTheFirstDecidingAnswer)
{
    // With nothing to check, all conditions count as met and none as violated, but there is also
    // none that could be the one that is met.
    Conditions empty;
    EXPECT_FALSE(empty.HasConditions());
    EXPECT_TRUE(empty.ConditionsMet());
    EXPECT_FALSE(empty.ConditionsViolated());
    EXPECT_FALSE(empty.AnyConditionMet());

    Fixed yes(true), no(false), later(true);
    Conditions set;
    // The null entry is passed over: the violation reported is the one after it, not the gap.
    set._conditions = {&yes, nullptr, &no, &later};
    EXPECT_TRUE(set.HasConditions());
    Condition* violated = nullptr;
    EXPECT_TRUE(set.ConditionsViolated(violated));
    EXPECT_EQ(violated, &no);
    // The search ended at the first violated condition, so the one behind it was never asked.
    EXPECT_EQ(later.asked, 0);
    EXPECT_FALSE(set.ConditionsMet());
    EXPECT_TRUE(set.AnyConditionMet());
    // The two calls come from ConditionsViolated and ConditionsMet; AnyConditionMet had its answer
    // from the first entry and added no third.
    EXPECT_EQ(no.asked, 2) << "AnyConditionMet stopped at the first one";

    set._conditions = {&yes, &later};
    EXPECT_TRUE(set.ConditionsMet());
    EXPECT_FALSE(set.ConditionsViolated(violated));
    // The out parameter still pointed at the earlier violation, so a search that finds none has to
    // clear it.
    EXPECT_EQ(violated, nullptr);
}

TEST(ConditionIsFirstGameTest, HoldsOnlyWhenTheStorageFoundNothingStored)
{
    Condition_IsFirstGame firstGame;
    Condition_IsFirstGame notFirstGame;
    notFirstGame._isNot = true;
    // Without a storage the plain condition answers false, and the negated one turns that same
    // answer into true.
    EXPECT_FALSE(firstGame.IsValid());
    EXPECT_TRUE(notFirstGame.IsValid());

    for (bool stored : {false, true}) {
        vistrel::testing::StorageWorld world;
        vistrel::testing::RecordingStore store;
        if (stored) {
            // The marker has to be in the store before Initialize runs, since its presence there
            // is what makes this pass count as a later game.
            ASSERT_TRUE(store.Set(StorageSystem::MarkerKey, "true"));
        }
        StorageSystem storage(world.context, store);
        QuillmereGameData bucket(storage, "systems");
        storage.Initialize();
        // The storage lives for one pass only, so both conditions must be pointed at the new one
        // before they are asked.
        firstGame._storageSystem = notFirstGame._storageSystem = &storage;
        EXPECT_EQ(firstGame.IsValid(), !stored);
        EXPECT_EQ(notFirstGame.IsValid(), stored);
    }
}
