// The configurable variables against the service's activated values: when a remote
// value takes effect, what a cleared or unreadable parameter does to each kind, and
// that one bad parameter never stops the others.

#include "framework/remoteconfig/BoolVariable_Configurable.h"
#include "framework/remoteconfig/ConfigurableRecord.h"
#include "framework/remoteconfig/FloatVariable_Configurable.h"
#include "framework/remoteconfig/IntArrayVariable_Configurable.h"
#include "framework/remoteconfig/IntVariable_Configurable.h"
#include "framework/remoteconfig/RewardVariable_Configurable.h"

#include "RemoteConfigSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace vistrel;

namespace {

// The member initializers double as the defaults for fields that a remote record leaves out.
struct ChestRules {
    int32_t levels = 5;
    std::vector<int32_t> weights{1, 1};
    std::string title = "chest";
    VISTREL_JSON_FIELDS(levels, weights, title)
};

class ChestRulesVariable : public JsonRecordVariable<ChestRules> {
public:
    using JsonRecordVariable::JsonRecordVariable;
};

// Adds the remote parameter to the plain record variable, so the tests can treat a game's own
// record like the built-in kinds.
class ChestRulesConfigurable : public ConfigurableRecord<ChestRulesVariable> {
public:
    using ConfigurableRecord::ConfigurableRecord;
};

class ConfigurableVariableTest : public vistrel::testing::RemoteConfigFixture { };

} // namespace

TEST_F(ConfigurableVariableTest, ARemoteIntegerTakesEffectAtTheFetchEventNotBefore)
{
    IntVariable_Configurable timePerDifference(Configurables(), "timePerDifference", 3);
    timePerDifference.OnEnable();
    EXPECT_EQ(timePerDifference.Value(), 3);

    // Activating alone changes the service but not the variable, which reads the new value when
    // the fetch event is raised. The number arrives as the text "5" and is read as an integer.
    Activate(R"({"timePerDifference": "5"})");
    EXPECT_EQ(timePerDifference.Value(), 3);
    fetched.Invoke(true);
    EXPECT_EQ(timePerDifference.Value(), 5);
    EXPECT_TRUE(timePerDifference.IsDirty());
    EXPECT_EQ(timePerDifference.ConfigName(), "timePerDifference");
}

TEST_F(ConfigurableVariableTest, AValueActivatedInAnEarlierRunAppliesWhenEnabled)
{
    Activate(R"({"timePerDifference": 40, "tutorialOn": true})");
    // Configurables() hands out the service that is current at the call, so the variables must be
    // built after the restart replaces it. No fetch event follows; OnEnable alone picks up the
    // kept values.
    Restart();
    IntVariable_Configurable timePerDifference(Configurables(), "timePerDifference", 3);
    BoolVariable_Configurable tutorialOn(Configurables(), "tutorialOn", false);
    timePerDifference.OnEnable();
    tutorialOn.OnEnable();
    EXPECT_EQ(timePerDifference.Value(), 40);
    EXPECT_TRUE(tutorialOn.Value());
}

TEST_F(ConfigurableVariableTest, AClearedParameterResetsAFrameworkVariableButKeepsAGameRecord)
{
    IntVariable_Configurable stockStart(Configurables(), "stockStart", 3);
    IntArrayVariable_Configurable splits(Configurables(), "splits", {1, 2});
    RewardVariable_Configurable reward(Configurables(), "reward", QM_Reward{"hints", 1});
    ChestRulesConfigurable chest(Configurables(), "chest");
    // The four variables have different types, so the list spells out their common base pointer.
    for (PersistentVariable* variable :
        std::initializer_list<PersistentVariable*>{&stockStart, &splits, &reward, &chest})
        variable->OnEnable();

    // The values come in different forms: a quoted number, a list with a trailing comma that reads
    // as {4, 5}, and nested objects. The asserts below make sure that all four left their
    // defaults, or the later reset would prove nothing.
    Fetch(R"({"stockStart": "9", "splits": "4,5,", "reward": {"id": "coins", "amount": 20},
        "chest": {"levels": 8}})");
    ASSERT_EQ(stockStart.Value(), 9);
    ASSERT_EQ(splits.Value(), (std::vector<int32_t>{4, 5}));
    ASSERT_EQ(reward.Value()->id, "coins");
    ASSERT_EQ(chest.Value()->levels, 8);

    // Covers two ways of clearing: stockStart is present but empty, while the other three are gone
    // from the document. A new document replaces the activated set rather than merging into it, so
    // the missing ones count as cleared as well.
    Fetch(R"({"stockStart": "", "other": "1"})");
    EXPECT_EQ(stockStart.Value(), 3);
    EXPECT_EQ(splits.Value(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(reward.Value()->id, "hints");
    EXPECT_EQ(reward.Value()->amount, 1);
    // The game record keeps the 8 from the earlier fetch, although its own default is 5.
    EXPECT_EQ(chest.Value()->levels, 8);
}

TEST_F(ConfigurableVariableTest, AGameRecordTakesTheRemoteRecordWithDefaultsForWhatItLeavesOut)
{
    // The record is sent as a text that itself contains JSON, where the earlier tests send a
    // nested object; both forms are accepted.
    Activate(R"({"chest": "{\"levels\": 12}"})");
    // There is no local default record, so the weights and title checked below can come only from
    // the member initializers of ChestRules.
    ChestRulesConfigurable chest(Configurables(), "chest", std::nullopt);
    chest.OnEnable();
    ASSERT_TRUE(chest.Value());
    EXPECT_EQ(chest.Value()->levels, 12);
    EXPECT_EQ(chest.Value()->weights, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(chest.Value()->title, "chest");
}

TEST_F(ConfigurableVariableTest, AnIntArrayWithNoValueReadsAsTheEmptyList)
{
    IntArrayVariable_Configurable levels(Configurables(), "levels", {});
    levels.OnEnable();
    EXPECT_TRUE(levels.Value().empty());
    // The bracketed form is read as well as the plain comma list used for splits elsewhere.
    Fetch(R"({"levels": "[3,7,12]"})");
    EXPECT_EQ(levels.Value(), (std::vector<int32_t>{3, 7, 12}));
}

// Each kind of variable given a text it cannot read keeps the value it had, while a
// good parameter of the same fetch still applies, and the fetch counts as failed.
TEST_F(ConfigurableVariableTest, AnUnreadableParameterKeepsItsValueAndTheOthersApply)
{
    // The value is read through a function returning display text, which lets one loop compare
    // variables of different types before and after a fetch.
    struct Case {
        const char* name;
        std::function<std::string()> value;
        std::string bad;
    };
    IntVariable_Configurable whole(Configurables(), "whole", 3);
    // Both ends of the range are tested from outside, with 0 and 101 among the cases.
    whole.validRange = IntRange{1, 100};
    FloatVariable_Configurable delay(Configurables(), "delay", 0.5f);
    BoolVariable_Configurable flag(Configurables(), "flag", false);
    IntArrayVariable_Configurable splits(Configurables(), "splits", {});
    RewardVariable_Configurable reward(Configurables(), "reward", QM_Reward{});
    MultipleRewardsVariable_Configurable rewards(Configurables(), "rewards", QM_Rewards{});
    ChestRulesConfigurable chest(Configurables(), "chest");
    IntVariable_Configurable good(Configurables(), "good", 0);
    for (PersistentVariable* variable : std::initializer_list<PersistentVariable*>{
             &whole, &delay, &flag, &splits, &reward, &rewards, &chest, &good})
        variable->OnEnable();
    // Good values for all, with one replaced.
    const std::map<std::string, std::string> goodValues{{"whole", R"("7")"}, {"delay", R"("1.5")"},
        {"flag", "true"}, {"splits", R"("1,2,")"}, {"reward", R"({"id": "hints", "amount": 2})"},
        {"rewards", R"({"rewards": [{"id": "coins"}]})"}, {"chest", R"({"levels": 9})"}};
    // Builds a full document in which the named parameter gets the given text and the rest keep
    // their good ones. The round number goes into "good", so its value differs on each fetch.
    auto document = [&](const std::string& name, const std::string& value, int round) {
        std::string text = "{\"good\": " + std::to_string(round);
        for (const auto& [parameter, good] : goodValues)
            text += ", \"" + parameter + "\": " + (parameter == name ? value : good);
        return text + "}";
    };
    // The empty name matches no parameter, so this first document is good throughout and gives
    // each variable a value to hold on to.
    Fetch(document("", "", 0));
    ASSERT_EQ(whole.Value(), 7);
    ASSERT_EQ(chest.Value()->levels, 9);

    // 4294967303 is 2^32 + 7; cut down to 32 bits it would be 7, the value already held, so only
    // the failure status tells a refusal from a silent wrap. 1e999 is beyond the range of a float,
    // and "1,5" uses a decimal comma. The bare null is refused as a document value, while the
    // quoted texts fail when their variable reads them.
    const Case cases[] = {
        {"whole", [&] { return whole.DisplayValue(); }, R"("seven")"},
        {"whole", [&] { return whole.DisplayValue(); }, R"("7.5")"},
        {"whole", [&] { return whole.DisplayValue(); }, R"("4294967303")"},
        {"whole", [&] { return whole.DisplayValue(); }, R"("0")"},
        {"whole", [&] { return whole.DisplayValue(); }, R"("101")"},
        {"delay", [&] { return delay.DisplayValue(); }, R"("soon")"},
        {"delay", [&] { return delay.DisplayValue(); }, R"("1,5")"},
        {"delay", [&] { return delay.DisplayValue(); }, R"("1e999")"},
        {"flag", [&] { return flag.DisplayValue(); }, R"("maybe")"},
        {"flag", [&] { return flag.DisplayValue(); }, "null"},
        {"splits", [&] { return splits.DisplayValue(); }, R"("1,two,3")"},
        {"reward", [&] { return reward.DisplayValue(); }, R"("{\"id\": 5}")"},
        {"rewards", [&] { return rewards.DisplayValue(); }, R"("not json")"},
        {"chest", [&] { return chest.DisplayValue(); }, R"({"levels": "many"})"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.bad);
        std::string before = c.value();
        // Raised before the fetch so that good must move from, say, 3 to 4. An unchanged value
        // would mean that the bad parameter had stopped the others.
        ++round;
        Fetch(document(c.name, c.bad, round));
        EXPECT_EQ(c.value(), before);
        EXPECT_EQ(good.Value(), round);
        // The status covers the whole fetch, so a single unreadable parameter marks it as failed
        // even though the others took effect.
        EXPECT_EQ(service->LastFetchStatus().status, RemoteConfigFetchStatus::Failure);
        EXPECT_EQ(service->LastFetchStatus().reason, RemoteConfigFailureReason::WrongType);
    }
}
