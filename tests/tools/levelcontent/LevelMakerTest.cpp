/*
 * Tests making a level from two pictures, from the search for changed regions to the folder
 * written on disk. The first test goes full circle: a generated level is flattened to two
 * pictures, made into a level again, compared, written and checked. The others paint small
 * pictures whose regions can be worked out by hand, or feed in unusable ones and look for a phrase
 * in the error.
 */
#include "tools/levelcontent/LevelMaker.h"

#include "engine/codec/Png.h"
#include "engine/io/TempFolder.h"
#include "tools/levelcontent/Files.h"
#include "tools/levelcontent/LevelCheck.h"
#include "tools/levelgen/LevelGenerator.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vistrel;
using namespace vistrel::content;
using namespace vistrel::content::fixtures;

namespace {

TEST(LevelMakerTest, FindsTheGeneratedDifferencesAgainAndTheFolderPassesItsCheck)
{
    Result<levelgen::GeneratedLevel> generated
        = levelgen::LevelGenerator::Generate({"round-trip", levelgen::Theme::Farm, 21, 8, false});
    ASSERT_TRUE(generated.Ok()) << generated.ErrorMessage();
    const Level& original = generated->level;

    Result<MadeLevel> made = LevelMaker::Make(original.base, original.Modified(), "round-trip");
    ASSERT_TRUE(made.Ok()) << made.ErrorMessage();
    // With equal counts and each original claimed at most once, the loop below proves a one-to-one
    // match.
    ASSERT_EQ(made->level.patches.size(), original.patches.size());
    // Each generated difference is found once, centred within a few pixels.
    std::vector<bool> matched(original.patches.size(), false);
    for (const LevelPatch& found : made->level.patches) {
        bool near = false;
        for (size_t i = 0; i < original.patches.size(); ++i) {
            const PixelRect expected = original.patches[i].Place();
            // An original already claimed is passed over, so two finds near one original fail the
            // test instead of sharing it.
            if (!matched[i]
                && std::hypot(found.Place().CentreX() - expected.CentreX(),
                       found.Place().CentreY() - expected.CentreY())
                    <= 12) {
                matched[i] = near = true;
                break;
            }
        }
        EXPECT_TRUE(near) << "unexpected difference at " << found.Place().CentreX() << ", "
                          << found.Place().CentreY();
    }
    // Whatever rectangles were found, pasting them on the base must give back the second picture
    // exactly.
    EXPECT_EQ(made->level.Modified(), original.Modified());

    TempFolder folder;
    ASSERT_TRUE(LevelFolder::Write(folder.Path(), made->level).Ok());
    const CheckReport report = LevelCheck::Run(folder.Path());
    // Passing covers fairness too, which the check lists apart from the errors printed here.
    EXPECT_TRUE(report.Passed()) << (report.errors.empty() ? "" : report.errors[0]);
}

TEST(LevelMakerTest, NearbyChangesMergeAndSpecksAreDropped)
{
    RgbaImage before = Filled(400, 300, 200, 200, 200);
    RgbaImage after = before;
    Paint(after, {40, 40, 30, 30}, 255, 0, 0);
    Paint(after, {76, 40, 20, 30}, 0, 0, 255); // 6 pixels from the first: the same difference
    Paint(after, {250, 200, 40, 40}, 0, 160, 0);
    Paint(after, {200, 20, 2, 2}, 0, 0, 0); // a speck
    const std::vector<ChangedRegion> regions = ChangeFinder::Find(before, after);
    ASSERT_EQ(regions.size(), 2u);
    // The merged changes span columns 40 to 95 and rows 40 to 69, 56 x 30. A margin of 6 a side
    // gives 68 x 42, and the height then grows about its centre to the least size, 48, which moves
    // the top from 34 to 31.
    EXPECT_EQ(regions[0].area, (PixelRect{34, 31, 68, 48}));
    // Counts changed pixels, 1,500, without the gap between the two.
    EXPECT_EQ(regions[0].pixels, 30 * 30 + 20 * 30);
    // 52 is above the least size, so just the margin is added.
    EXPECT_EQ(regions[1].area, (PixelRect{244, 194, 52, 52}));
}

TEST(LevelMakerTest, ChangesBelowTheThresholdAreNotDifferences)
{
    RgbaImage before = Filled(200, 200, 120, 120, 120);
    RgbaImage after = before;
    // Large, at 3,600 pixels, but just 10 steps a channel. With nothing found, Make fails rather
    // than return a level without differences.
    Paint(after, {50, 50, 60, 60}, 130, 130, 130);
    Result<MadeLevel> made = LevelMaker::Make(before, after, "faint");
    ASSERT_FALSE(made.Ok());
    EXPECT_NE(made.ErrorMessage().find("no differences"), std::string::npos);
}

TEST(LevelMakerTest, PicturesOfDifferentSizesAreRefused)
{
    Result<MadeLevel> made
        = LevelMaker::Make(Filled(200, 100, 0, 0, 0), Filled(201, 100, 0, 0, 0), "sizes");
    ASSERT_FALSE(made.Ok());
    EXPECT_NE(made.ErrorMessage().find("different sizes"), std::string::npos);
}

TEST(LevelMakerTest, MissingAndCorruptFilesAreNamedInTheError)
{
    TempFolder folder;
    const std::filesystem::path good = folder.Path() / "good.png";
    const std::filesystem::path corrupt = folder.Path() / "corrupt.png";
    ASSERT_TRUE(Files::Write(good, Png::Encode(Filled(64, 64, 90, 90, 90)).Value()).Ok());
    ASSERT_TRUE(Files::WriteText(corrupt, "not a picture").Ok());
    const std::filesystem::path missing = folder.Path() / "missing.png";

    // The good picture fills the other place, so one file is at fault in each call and the error
    // must name it.
    Result<MadeLevel> noFile = LevelMaker::MakeFolder(missing, good, folder.Path() / "out", "");
    ASSERT_FALSE(noFile.Ok());
    EXPECT_NE(noFile.ErrorMessage().find("missing.png: no such file"), std::string::npos);
    Result<MadeLevel> broken = LevelMaker::MakeFolder(good, corrupt, folder.Path() / "out", "");
    ASSERT_FALSE(broken.Ok());
    EXPECT_NE(broken.ErrorMessage().find("corrupt.png: PNG decode"), std::string::npos);
}

TEST(LevelMakerTest, MakeFolderWritesThePreviewAndNamesTheLevelAfterItsFolder)
{
    TempFolder folder;
    RgbaImage before = Filled(300, 200, 180, 180, 180);
    RgbaImage after = before;
    Paint(after, {100, 60, 50, 50}, 240, 40, 40);
    ASSERT_TRUE(Files::Write(folder.Path() / "a.png", Png::Encode(before).Value()).Ok());
    ASSERT_TRUE(Files::Write(folder.Path() / "b.png", Png::Encode(after).Value()).Ok());
    Result<MadeLevel> made = LevelMaker::MakeFolder(
        folder.Path() / "a.png", folder.Path() / "b.png", folder.Path() / "red-square", "");
    ASSERT_TRUE(made.Ok()) << made.ErrorMessage();
    EXPECT_EQ(made->level.id, "red-square");
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "red-square" / "preview.png"));
    Result<Level> read = LevelFolder::Read(folder.Path() / "red-square");
    ASSERT_TRUE(read.Ok()) << read.ErrorMessage();
    ASSERT_EQ(read->patches.size(), 1u);
    // The 50 x 50 square at (100, 60) with the margin of 6. Read from disk, the rectangle has also
    // been through the centre stored in the data, (125, 85).
    EXPECT_EQ(read->patches[0].Place(), (PixelRect{94, 54, 62, 62}));
}

} // namespace
