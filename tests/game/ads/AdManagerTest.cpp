// Until an ad network is connected, every rewarded request answers "no ad".

#include "game/ads/AdManager.h"

#include <gtest/gtest.h>

using namespace vistrel;

TEST(AdManagerTest, ARewardedRequestAnswersNoAdAvailableAndIsRemembered)
{
    AdManager ads;
    std::vector<std::string> ran;
    ads.ShowRewardAd(
        "gameplay_hint", [&] { ran.push_back("reward"); }, [&] { ran.push_back("closed"); },
        [&] { ran.push_back("none"); });
    EXPECT_EQ(ran, std::vector<std::string>{"none"});
    EXPECT_EQ(ads.LastPlacement(), "gameplay_hint");
    EXPECT_FALSE(ads.AdsLoaded());
    ads.ShowNoAdScreen(); // no screen configured: nothing to show, nothing breaks
}
