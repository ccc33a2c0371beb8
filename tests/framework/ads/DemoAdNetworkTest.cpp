// The demo network's modes and its settings file's bad values, and its rewarded ad: the
// reward is earned when the countdown ends, not when the ad is closed early.

#include "framework/ads/DemoAdNetwork.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vistrel;

namespace {

// Writes down what the network reports, in order, so that a test can compare the whole sequence.
// Clicks and revenue are left out and can't disturb the expected lists.
class Heard final : public AdNetworkListener {
public:
    std::vector<std::string> said;
    void OnLoaded(const std::string&, const AdLoadInfo&) override { said.push_back("loaded"); }
    void OnLoadFailed(const std::string&, const std::string& reason) override
    {
        said.push_back("failed " + reason);
    }
    void OnDisplayed(const std::string&) override { said.push_back("displayed"); }
    void OnDisplayFailed(const std::string&, const std::string&) override
    {
        said.push_back("display failed");
    }
    void OnHidden(const std::string&) override { said.push_back("hidden"); }
    void OnClicked(const std::string&) override { }
    void OnRevenuePaid(const std::string&, double) override { }
    void OnRewardEarned(const std::string&) override { said.push_back("earned"); }
};

} // namespace

TEST(DemoAdNetworkTest, EachModeGivesItsOutcome)
{
    struct Case {
        const char* mode;
        std::vector<std::string> expected;
    };
    // The two failing modes differ only in the reason they report. In slow mode the load is heard,
    // but nothing about a show.
    const Case cases[] = {
        {"fill", {"loaded", "displayed", "earned", "hidden"}},
        {"nofill", {"failed no_fill"}},
        {"offline", {"failed no_internet"}},
        {"slow", {"loaded"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        vistrel::testing::FrameStepper frames;
        DemoAdNetwork network(frames.scheduler, 1);
        Heard heard;
        network.SetListener(&heard);
        network.settings = *DemoAdSettings::WithMode({}, c.mode);
        network.Load("unit", AdFormat::Rewarded);
        frames.Run(10);
        if (network.IsReady("unit")) {
            network.Show("unit", AdFormat::Rewarded);
            // One second past the countdown, so the reward comes before Close and "earned" stands
            // ahead of "hidden".
            frames.Run(network.settings.rewarded_seconds + 1);
            network.Close();
        }
        EXPECT_EQ(heard.said, c.expected);
    }
    // An unknown mode gives an empty result, so the dereference in the loop above is valid only
    // for names the settings know.
    EXPECT_FALSE(DemoAdSettings::WithMode({}, "sometimes"));
}

TEST(DemoAdNetworkTest, ARewardedAdClosedBeforeItsCountdownEndsEarnsNothing)
{
    vistrel::testing::FrameStepper frames;
    DemoAdNetwork network(frames.scheduler, 1);
    Heard heard;
    network.SetListener(&heard);
    network.Load("unit", AdFormat::Rewarded);
    frames.Run(2);
    network.Show("unit", AdFormat::Rewarded);
    frames.Run(3);
    // An assertion and not an expectation, because the next line dereferences the pointer.
    ASSERT_NE(network.Showing(), nullptr);
    EXPECT_FALSE(network.Showing()->rewardEarned);
    // Hidden is reported from within Close: no frame runs before the list is compared.
    network.Close();
    EXPECT_EQ(heard.said, (std::vector<std::string>{"loaded", "displayed", "hidden"}));
    EXPECT_EQ(network.Showing(), nullptr);
    EXPECT_FALSE(network.IsReady("unit")) << "a shown ad is used up";
}

TEST(DemoAdNetworkTest, SettingsOutOfTheirSenseAreBroughtBackIntoIt)
{
    DemoAdSettings bad;
    bad.fill = 7;
    bad.load_latency = -3;
    bad.rewarded_seconds = 0;
    bad.interstitial_seconds = std::nan("");
    bad.failure = DemoAdFailure(42);
    // Values beyond a limit move to the nearest one: 7 becomes 1, -3 becomes 0, a countdown of 0
    // becomes 1. NaN compares false with everything and has no nearest limit, so it takes the
    // default, and a number that is no valid failure becomes None.
    DemoAdSettings fixed = bad.Sanitized();
    EXPECT_EQ(fixed.fill, 1);
    EXPECT_EQ(fixed.load_latency, 0);
    EXPECT_EQ(fixed.rewarded_seconds, 1);
    EXPECT_EQ(fixed.interstitial_seconds, DemoAdSettings{}.interstitial_seconds);
    EXPECT_EQ(fixed.failure, DemoAdFailure::None);
}
