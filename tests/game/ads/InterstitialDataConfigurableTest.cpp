// The interstitial rules from remote configuration: a usable record replaces them (with
// the record's defaults for what it leaves out), and anything else, from an empty
// parameter to a cooldown no one meant, leaves them as they were and fails the fetch
// with the reason.

#include "game/ads/InterstitialDataConfigurable.h"

#include "framework/remoteconfig/RemoteConfigSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace vistrel;

namespace {

// Sends JSON documents through the fixture's Fetch to an InterstitialDataConfigurable, then reads
// back both the rules and the status of the fetch. Both matter, because a bad record must leave
// the rules alone and still be reported. The rules start from the configured template, and
// OnEnable comes before the first read or fetch in each test.
class InterstitialDataConfigurableTest : public vistrel::testing::RemoteConfigFixture {
protected:
    InterstitialDataConfigurable rules{
        Configurables(), "Ads_InterstitialData", InterstitialDataTemplate{3, true, true, false}};
};

} // namespace

TEST_F(InterstitialDataConfigurableTest, ARemoteRecordReplacesTheRulesWithDefaultsForMissingKeys)
{
    rules.OnEnable();
    ASSERT_TRUE(rules.Value());
    EXPECT_EQ(rules.Value()->cooldown, 3);
    Fetch(R"({"Ads_InterstitialData": {"cooldown": 5, "placeAtLevelGiveUp": true}})");
    EXPECT_EQ(rules.Value()->cooldown, 5);
    EXPECT_TRUE(rules.Value()->placeAtLevelGiveUp);
    // Left out: the record's own defaults, not the configured ones.
    InterstitialDataTemplate defaults;
    EXPECT_EQ(rules.Value()->placeAtLevelStart, defaults.placeAtLevelStart);
    EXPECT_EQ(rules.Value()->placeAtLevelEnd, defaults.placeAtLevelEnd);
    EXPECT_EQ(service->LastFetchStatus().status, RemoteConfigFetchStatus::Success);
}

TEST_F(InterstitialDataConfigurableTest, BadRemoteInputKeepsThePreviousRules)
{
    rules.OnEnable();
    Fetch(R"({"Ads_InterstitialData": {"cooldown": 4, "placeAtLevelStart": false}})");
    ASSERT_EQ(rules.Value()->cooldown, 4);
    // The display text serves as a snapshot for comparing the rules in one go. It is taken after a
    // good fetch with cooldown 4, so falling back to the configured 3 would be noticed as well as
    // taking a bad value.
    const std::string kept = rules.DisplayValue();
    struct Case {
        const char* name;
        const char* value;
        bool refused;
    };
    // The first two rows count as nothing sent: the rules stay and the fetch succeeds. The others
    // are refused as WrongType, including numbers that are well-formed JSON: 9999999999 is above
    // the 32-bit limit of 2147483647, and 1.5 is refused, not rounded.
    const Case cases[] = {
        {"an empty string", R"("")", false},
        {"no parameter at all", "", false},
        {"not JSON", R"("cooldown=1")", true},
        {"a wrong type", R"({"cooldown": "often"})", true},
        {"a negative cooldown", R"({"cooldown": -1})", true},
        {"an absurd cooldown", R"({"cooldown": 2000000})", true},
        {"beyond 32 bits", R"({"cooldown": 9999999999})", true},
        {"a fraction", R"({"cooldown": 1.5})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A row without value text gives a document that lacks the key altogether. The unrelated
        // key "other" is there in both forms, so the document itself is never empty.
        std::string document = *c.value
            ? std::string(R"({"other": "1", "Ads_InterstitialData": )") + c.value + "}"
            : std::string(R"({"other": "1"})");
        Fetch(document);
        EXPECT_EQ(rules.DisplayValue(), kept);
        EXPECT_EQ(service->LastFetchStatus().status,
            c.refused ? RemoteConfigFetchStatus::Failure : RemoteConfigFetchStatus::Success);
        if (c.refused) {
            EXPECT_EQ(service->LastFetchStatus().reason, RemoteConfigFailureReason::WrongType);
            EXPECT_NE(
                service->LastFetchStatus().detail.find("Ads_InterstitialData"), std::string::npos);
        }
    }
}

TEST_F(InterstitialDataConfigurableTest, ACooldownAtTheEndsOfItsRangeIsTaken)
{
    rules.OnEnable();
    // Both limits are inclusive: 0 and MaxCooldown themselves are accepted.
    for (int32_t cooldown : {0, InterstitialDataConfigurable::MaxCooldown}) {
        Fetch(R"({"Ads_InterstitialData": {"cooldown": )" + std::to_string(cooldown) + "}}");
        EXPECT_EQ(rules.Value()->cooldown, cooldown);
    }
}
