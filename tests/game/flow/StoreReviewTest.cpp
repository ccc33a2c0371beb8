// The desktop's store review opens the store page named in the settings, and nothing
// when the setting is missing or not a web address.

#include "game/flow/StoreReview.h"

#include "engine/platform/UrlOpener.h"
#include "framework/systems/BuiltInResources.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vistrel;

namespace {

TEST(StoreReviewTest, OpensTheShippedStorePageAndNothingForAMissingOrForeignOne)
{
    UrlOpener urls(true);
    StoreReview shipped(
        urls, BuiltInResources(std::filesystem::path(VISTREL_SOURCE_DIR) / "assets" / "config"));
    EXPECT_TRUE(shipped.Open());
    ASSERT_EQ(urls.Opened().size(), 1u);
    EXPECT_EQ(urls.Opened().front().rfind("https://", 0), 0u);

    for (const char* setting : {"", "file:///etc/passwd", "open -a Calculator"}) {
        StoreReview review(urls, setting);
        EXPECT_FALSE(review.Open()) << setting;
    }
    StoreReview unset(urls, BuiltInResources("/nonexistent"));
    EXPECT_FALSE(unset.Open());
    EXPECT_EQ(urls.Opened().size(), 1u);
}

} // namespace
