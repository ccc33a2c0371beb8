/*
 * Reads settings structs through FeatureSettingsRuntime from a temporary folder and checks where
 * their values come from. The file name is built from the struct's TypeName, and the member
 * initializers serve when the file is absent or doesn't fit. The first Get for a type loads it,
 * and later calls return that same object.
 */
#include "framework/systems/FeatureSettingsRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vistrel;

namespace {

struct RatingSettings {
    // Picks the file: this one is read from PackageSettings_RatingSettings.json, so renaming it
    // cuts the type off from its settings.
    static constexpr std::string_view TypeName = "RatingSettings";
    int launchesBeforeAsking = 5;
    std::string storeUrl = "default";
    VISTREL_JSON_FIELDS(launchesBeforeAsking, storeUrl)
};

struct ConsentSettings {
    static constexpr std::string_view TypeName = "ConsentSettings";
    bool askAtStart = true;
    VISTREL_JSON_FIELDS(askAtStart)
};

struct BrokenSettings {
    static constexpr std::string_view TypeName = "BrokenSettings";
    int retries = 2;
    VISTREL_JSON_FIELDS(retries)
};

} // namespace

TEST(FeatureSettingsRuntimeTest, SettingsComeFromTheirFileOrTheTypesDefaults)
{
    auto folder = std::filesystem::temp_directory_path()
        / ("vistrel-package-settings-"
            + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "PackageSettings_RatingSettings.json")
        << R"({"launchesBeforeAsking": 9, "storeUrl": "https://example.test"})";
    // The text "many" can't become an int, so Get falls back to the initializer, 2, instead of
    // failing.
    std::ofstream(folder / "PackageSettings_BrokenSettings.json") << R"({"retries": "many"})";

    BuiltInResources resources(folder);
    FeatureSettingsRuntime settings(resources);
    const auto& rating = settings.Get<RatingSettings>();
    EXPECT_EQ(rating.launchesBeforeAsking, 9);
    EXPECT_EQ(rating.storeUrl, "https://example.test");
    EXPECT_TRUE(settings.Get<ConsentSettings>().askAtStart);
    EXPECT_EQ(settings.Get<BrokenSettings>().retries, 2);

    // Loaded once and kept: a later change to the file is not seen.
    std::ofstream(folder / "PackageSettings_RatingSettings.json")
        << R"({"launchesBeforeAsking": 1})";
    // Same address, so a reference taken earlier stays valid and agrees with later reads.
    EXPECT_EQ(&settings.Get<RatingSettings>(), &rating);
    EXPECT_EQ(settings.Get<RatingSettings>().launchesBeforeAsking, 9);
    std::filesystem::remove_all(folder);
}
