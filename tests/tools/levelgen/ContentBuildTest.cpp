/*
 * Runs the content build from recipe text to level folders inside a temporary folder. ReadRecipes
 * turns the JSON into entries, and Build turns entries into numbered folders under the output,
 * either generated from a theme and seed or taken from a hand-made folder. The tests cover a mixed
 * build, hand-made levels that must stop the build, the level numbers recipes receive, and the
 * wording of recipe errors. Hand-made input comes from LevelMaker, so a failing case differs from
 * a good level in one chosen way.
 */
#include "tools/levelgen/ContentBuild.h"

#include "engine/io/TempFolder.h"
#include "tools/levelcontent/Files.h"
#include "tools/levelcontent/LevelCheck.h"
#include "tools/levelcontent/LevelMaker.h"

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::levelgen;
namespace fs = std::filesystem;

namespace {

// A hand-made level as an author would leave it: made by levelmaker, preview included.
void MakeHandmadeLevel(const fs::path& folder)
{
    // Every byte is 255, which makes the picture opaque white.
    RgbaImage before{320, 240, std::vector<uint8_t>(320 * 240 * 4, 255)};
    RgbaImage after = before;
    for (int y = 100; y < 160; ++y) {
        for (int x = 120; x < 200; ++x) {
            // Offset 1 is the green byte. Clearing it turns white into magenta over an 80 x 60
            // area and leaves alpha at 255.
            after.rgba[(static_cast<size_t>(y) * 320 + x) * 4 + 1] = 0;
        }
    }
    Result<content::MadeLevel> made = content::LevelMaker::Make(before, after, "hand-made");
    // A failed ASSERT here returns from this helper alone; the calling test goes on and then fails
    // on the level it lacks.
    ASSERT_TRUE(made.Ok()) << made.ErrorMessage();
    ASSERT_TRUE(content::LevelFolder::Write(folder, made->level).Ok());
    // Plain text is enough, because the build test asks only whether this file reaches the output,
    // not whether it decodes.
    ASSERT_TRUE(content::Files::WriteText(folder / "preview.png", "author's preview").Ok());
}

TEST(ContentBuildTest, BuildsGeneratedAndHandMadeLevelsWithTheStoreIndex)
{
    TempFolder temp;
    MakeHandmadeLevel(temp.Path() / "handmade" / "square");
    // The recipe names "handmade/square" relative to the folder of this JSON file, so the file has
    // to sit beside "handmade".
    const fs::path recipes = temp.Path() / "store.json";
    ASSERT_TRUE(content::Files::WriteText(recipes,
        R"({"levels": [{"theme": "space", "seed": 9, "differences": 4},
                       {"folder": "handmade/square"}]})")
                    .Ok());
    const fs::path output = temp.Path() / "levels";
    // Stands in for the remains of an earlier, longer build: two recipes fill folders 1 and 2, so
    // 7 has to be gone afterwards.
    fs::create_directories(output / "7");

    Result<std::vector<ContentEntry>> entries = ContentBuild::ReadRecipes(recipes, "S", 4);
    ASSERT_TRUE(entries.Ok()) << entries.ErrorMessage();
    Result<std::vector<BuiltLevel>> built = ContentBuild::Build(*entries, output, 2, true);
    ASSERT_TRUE(built.Ok()) << built.ErrorMessage();

    ASSERT_EQ(built->size(), 2u);
    // A generated id joins the prefix "S", the entry's number padded to the 4 digits asked for,
    // and the theme. The hand-made level keeps the id it was given in LevelMaker::Make.
    EXPECT_EQ((*built)[0].id, "S0001-space");
    EXPECT_EQ((*built)[1].id, "hand-made");
    EXPECT_EQ(content::Files::ReadText(output / "index.json").Value(), "{\n  \"count\": 2\n}\n");
    EXPECT_FALSE(fs::exists(output / "7")) << "a folder beyond the recipes is stale";
    EXPECT_FALSE(fs::exists(output / "2" / "preview.png")) << "previews stay with the author";
    // Output folders are named by entry number, not by level id. Checking both also shows that
    // folder 2 holds a complete level, so its lacking a preview is not just an empty folder.
    for (const char* folder : {"1", "2"}) {
        const content::CheckReport report = content::LevelCheck::Run(output / folder);
        EXPECT_TRUE(report.Passed())
            << folder << ": " << (report.errors.empty() ? "" : report.errors[0]);
    }
}

TEST(ContentBuildTest, AHandMadeLevelThatFailsItsCheckFailsTheBuild)
{
    TempFolder temp;
    MakeHandmadeLevel(temp.Path() / "broken");
    // Removed after a complete write, so the level's data still refers to a patch picture that is
    // no longer there.
    fs::remove(temp.Path() / "broken" / "mix_1.png");
    // Built directly rather than through ReadRecipes, so the folder is an absolute path under the
    // temporary folder and the recipe is left untouched.
    ContentEntry entry;
    entry.number = 1;
    entry.folder = temp.Path() / "broken";
    Result<std::vector<BuiltLevel>> built
        = ContentBuild::Build({entry}, temp.Path() / "out", 1, false);
    ASSERT_FALSE(built.Ok());
    EXPECT_NE(built.ErrorMessage().find("mix_1.png is missing"), std::string::npos)
        << built.ErrorMessage();
}

TEST(ContentBuildTest, AnUnfairHandMadeLevelFailsTheBuild)
{
    // Well formed, but its one difference is a 10 x 10 dot.
    TempFolder temp;
    RgbaImage before{320, 240, std::vector<uint8_t>(320 * 240 * 4, 255)};
    RgbaImage after = before;
    for (int y = 100; y < 110; ++y) {
        for (int x = 120; x < 130; ++x) {
            after.rgba[(static_cast<size_t>(y) * 320 + x) * 4 + 1] = 0;
        }
    }
    Result<content::MadeLevel> made = content::LevelMaker::Make(before, after, "dot");
    // Making and writing the level must succeed, or the test would not reach the build's own
    // fairness judgement. The dot has 100 changed pixels, above ChangeFinder's default speck limit
    // of 25.
    ASSERT_TRUE(made.Ok()) << made.ErrorMessage();
    ASSERT_TRUE(content::LevelFolder::Write(temp.Path() / "dot", made->level).Ok());
    ContentEntry entry;
    entry.number = 1;
    entry.folder = temp.Path() / "dot";
    Result<std::vector<BuiltLevel>> built
        = ContentBuild::Build({entry}, temp.Path() / "out", 1, false);
    ASSERT_FALSE(built.Ok());
    // The message must carry the difference's index, its patch file and the reason, so an author
    // can tell which change to enlarge.
    EXPECT_NE(built.ErrorMessage().find("difference 0 (mix_1.png) is unfair: too small"),
        std::string::npos)
        << built.ErrorMessage();
}

TEST(ContentBuildTest, ALevelsPlaceInTheJourneySetsItsDifficultyAndCount)
{
    // The store's file starts where the shipped levels end; a level without a count
    // takes the curve's, a given count stays.
    TempFolder temp;
    ASSERT_TRUE(content::Files::WriteText(temp.Path() / "r.json",
        R"({"firstLevel": 21, "levels": [{"theme": "park", "seed": 1},
            {"theme": "park", "seed": 2, "differences": 4}]})")
                    .Ok());
    Result<std::vector<ContentEntry>> entries
        = ContentBuild::ReadRecipes(temp.Path() / "r.json", "S", 4);
    ASSERT_TRUE(entries.Ok()) << entries.ErrorMessage();
    ASSERT_EQ(entries->size(), 2u);
    // The number counts from 1 within the file, while the recipe's level counts from firstLevel:
    // the first entry is number 1 and level 21, the second is level 22.
    EXPECT_EQ((*entries)[0].number, 1);
    EXPECT_EQ((*entries)[0].recipe->level, 21);
    EXPECT_EQ((*entries)[0].recipe->differences, LevelGenerator::DifferencesFor(21));
    EXPECT_EQ((*entries)[1].recipe->level, 22);
    EXPECT_EQ((*entries)[1].recipe->differences, 4);
    // Without firstLevel the file's levels are the journey's first.
    ASSERT_TRUE(content::Files::WriteText(
        temp.Path() / "r.json", R"({"levels": [{"theme": "park", "seed": 1}]})")
                    .Ok());
    // Reads the same path again after it was overwritten, and replaces the earlier entries.
    entries = ContentBuild::ReadRecipes(temp.Path() / "r.json", "L", 2);
    ASSERT_TRUE(entries.Ok()) << entries.ErrorMessage();
    EXPECT_EQ((*entries)[0].recipe->level, 1);
    EXPECT_EQ((*entries)[0].recipe->differences, 5);
}

TEST(ContentBuildTest, RecipeMistakesAreNamed)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // Each text holds one mistake: an empty list, a misspelt key, an unknown theme, a missing
    // seed, a count above 15, and a firstLevel that is zero or a string. The expected part is a
    // fragment, so the rest of the message may change freely.
    const Case cases[] = {
        {R"({"levels": []})", "no levels"},
        {R"({"level": []})", "\"levels\" array"},
        {R"({"levels": [{"theme": "moon", "seed": 1, "differences": 5}]})",
            "unknown theme \"moon\""},
        {R"({"levels": [{"theme": "park", "differences": 5}]})", "\"seed\" must be"},
        {R"({"levels": [{"theme": "park", "seed": 1, "differences": 40}]})", "from 1 to 15"},
        {R"({"firstLevel": 0, "levels": [{"theme": "park", "seed": 1}]})", "\"firstLevel\""},
        {R"({"firstLevel": "2", "levels": [{"theme": "park", "seed": 1}]})", "\"firstLevel\""},
    };
    TempFolder temp;
    for (const Case& test : cases) {
        ASSERT_TRUE(content::Files::WriteText(temp.Path() / "r.json", test.text).Ok());
        Result<std::vector<ContentEntry>> entries
            = ContentBuild::ReadRecipes(temp.Path() / "r.json", "L", 2);
        // An accepted mistake ends the whole test, since there is no error message to look at; a
        // wrong message is merely recorded and the next case still runs.
        ASSERT_FALSE(entries.Ok()) << test.text;
        EXPECT_NE(entries.ErrorMessage().find(test.expected), std::string::npos)
            << entries.ErrorMessage();
    }
}

} // namespace
