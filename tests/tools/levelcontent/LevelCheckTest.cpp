/*
 * Tests the check of a level folder, first as a library call and then through the levelmaker
 * program. The library tests write a small level to a temporary folder, in many cases spoil one
 * thing, then run the check and look at its report. Errors and unfair differences fail a folder
 * and stand in separate lists, while a warning lets it pass. The program tests run the real binary
 * through the shell and judge it by its exit code and captured output.
 */
#include "tools/levelcontent/LevelCheck.h"

#include "engine/codec/Png.h"
#include "engine/io/TempFolder.h"
#include "tools/levelcontent/Files.h"
#include "tools/levelcontent/LevelFolder.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace vistrel;
using namespace vistrel::content;
using namespace vistrel::content::fixtures;

namespace {

// A small valid level: a grey picture with two red patches.
Level SampleLevel()
{
    Level level;
    level.id = "sample";
    level.base = Filled(400, 300, 128, 128, 128);
    // The numbers after the picture are the patch's left and top edges. The data file holds
    // centres instead, so this 60 x 60 patch at (40, 40) becomes position (70, 70), and the next
    // one (290, 225).
    level.patches.push_back({Filled(60, 60, 230, 30, 30), 40, 40});
    level.patches.push_back({Filled(80, 50, 230, 30, 30), 250, 200});
    return level;
}

// Starts from the sample's data rather than the file in the folder, so an earlier edit is lost. A
// failed ASSERT leaves this helper but not the test that called it.
void WriteData(const std::filesystem::path& folder, const std::function<void(DataFile&)>& edit)
{
    DataFile data = SampleLevel().Data();
    edit(data);
    ASSERT_TRUE(Files::WriteText(folder / "data.json", data.ToJson()).Ok());
}

// `index` counts from zero and the file names from one: index 2 is mix_3.png.
void WritePatch(const std::filesystem::path& folder, int index, const RgbaImage& picture)
{
    ASSERT_TRUE(
        Files::Write(folder / LevelFolder::PatchFileName(index), Png::Encode(picture).Value())
            .Ok());
}

struct Breakage {
    const char* name;
    // Called with a folder that already holds the complete sample level, which it spoils in place.
    std::function<void(const std::filesystem::path&)> breakIt;
    // A phrase the check's error must contain.
    const char* expected;
};

void PrintTo(const Breakage& breakage, std::ostream* out)
{
    *out << breakage.name;
}

class LevelCheckBreakageTest : public testing::TestWithParam<Breakage> { };

TEST(LevelCheckTest, AWellFormedFolderPasses)
{
    TempFolder folder;
    ASSERT_TRUE(LevelFolder::Write(folder.Path(), SampleLevel()).Ok());
    const CheckReport report = LevelCheck::Run(folder.Path());
    EXPECT_TRUE(report.Passed()) << (report.errors.empty() ? "" : report.errors[0]);
    EXPECT_TRUE(report.warnings.empty());
}

TEST_P(LevelCheckBreakageTest, IsReportedAsAnError)
{
    TempFolder folder;
    ASSERT_TRUE(LevelFolder::Write(folder.Path(), SampleLevel()).Ok());
    GetParam().breakIt(folder.Path());
    const CheckReport report = LevelCheck::Run(folder.Path());
    ASSERT_FALSE(report.Passed());
    std::string all;
    for (const std::string& error : report.errors) {
        all += error + "\n";
    }
    EXPECT_NE(all.find(GetParam().expected), std::string::npos) << all;
}

// Each entry spoils the sample in one way. An edited position is a patch centre. The messages
// number differences from zero but patch files from one, so difference 1 is mix_2.png.
const Breakage Breakages[] = {
    {"NoDataFile", [](const auto& f) { std::filesystem::remove(f / "data.json"); },
        "data.json is missing"},
    {"DataFileNotJson", [](const auto& f) { (void)Files::WriteText(f / "data.json", "{\"ID\":"); },
        "not valid JSON"},
    {"BlankId", [](const auto& f) { WriteData(f, [](DataFile& d) { d.id = "  "; }); },
        "ID must be a non-blank string"},
    {"CountDisagreesWithPositions",
        [](const auto& f) { WriteData(f, [](DataFile& d) { d.diffCount = 3; }); },
        "DiffPos has 2 positions but DiffCount is 3"},
    {"NoBasePicture", [](const auto& f) { std::filesystem::remove(f / "base.png"); },
        "base.png is missing"},
    {"PatchMissing", [](const auto& f) { std::filesystem::remove(f / "mix_2.png"); },
        "difference 1 (mix_2.png): mix_2.png is missing"},
    {"PatchCorrupt", [](const auto& f) { (void)Files::WriteText(f / "mix_1.png", "garbage"); },
        "mix_1.png does not decode"},
    {"PatchTooLargeForTheEngine",
        [](const auto& f) { WritePatch(f, 0, Filled(9000, 2, 200, 0, 0)); },
        "larger than the limit"},
    {"PositionOutsideThePicture",
        [](const auto& f) { WriteData(f, [](DataFile& d) {
                                // Past the right edge: the picture is 400 wide.
                                d.positions[1] = {420, 100};
                            }); },
        "is outside the 400 x 300 design area"},
    {"PatchReachesOutside",
        [](const auto& f) { WriteData(f, [](DataFile& d) {
                                // The centre is inside the picture, but half of the 60-pixel patch
                                // is 30, so its left edge falls at -20.
                                d.positions[0] = {10, 10};
                            }); },
        "reaches outside the picture"},
    {"PatchesOverlap",
        [](const auto& f) { WriteData(f, [](DataFile& d) {
                                // Centres the 80 x 50 patch on (90, 90): it covers columns 50 to
                                // 129 and rows 65 to 114, and the first patch covers 40 to 99 both
                                // ways.
                                d.positions[1] = {90, 90};
                            }); },
        "overlap"},
    {"PatchSameAsBase", [](const auto& f) { WritePatch(f, 1, Filled(80, 50, 128, 128, 128)); },
        "nothing to find"},
    // What the game itself would refuse.
    {"DesignSizeNotTheBasePicture",
        [](const auto& f) { WriteData(f, [](DataFile& d) {
                                d.designSize = {800, 600};
                            }); },
        "the game refuses this level: base.png is 400 x 300 pixels but DesignSize is (800, 600)"},
    {"DifferencesInOnePlace",
        [](const auto& f) { WriteData(f, [](DataFile& d) { d.positions[1] = d.positions[0]; }); },
        "the game refuses this level: data.json has DiffPos[0] (70, 70) and DiffPos[1] (70, 70) "
        "too close to tell apart"},
};

// GoogleTest allows letters, digits and underscores in these names and wants them unique, so a new
// entry's name must keep to that.
INSTANTIATE_TEST_SUITE_P(Breakages, LevelCheckBreakageTest, testing::ValuesIn(Breakages),
    [](const testing::TestParamInfo<Breakage>& info) { return std::string(info.param.name); });

TEST(LevelCheckTest, AnExtraPatchFileOnlyWarns)
{
    TempFolder folder;
    ASSERT_TRUE(LevelFolder::Write(folder.Path(), SampleLevel()).Ok());
    // A third patch file beside data that lists two differences.
    WritePatch(folder.Path(), 2, Filled(40, 40, 0, 0, 255));
    const CheckReport report = LevelCheck::Run(folder.Path());
    EXPECT_TRUE(report.Passed());
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("mix_3.png is present"), std::string::npos);
}

// The program's own answers, as a content author sees them.
int RunLevelmaker(const std::string& arguments, const std::filesystem::path& output)
{
    // Standard error follows standard output into the file, and `>` empties it first, so the log
    // holds the last run alone.
    const std::string command
        = std::string(VISTREL_LEVELMAKER) + " " + arguments + " >" + output.string() + " 2>&1";
    const int status = std::system(command.c_str());
    // std::system gives a wait status, not the exit code. A shell that did not exit normally
    // yields -1, which no test here expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LevelMakerProgramTest, CheckExitsNonZeroOnABrokenFolderAndSaysWhy)
{
    TempFolder folder;
    const std::filesystem::path good = folder.Path() / "good";
    const std::filesystem::path broken = folder.Path() / "broken";
    ASSERT_TRUE(LevelFolder::Write(good, SampleLevel()).Ok());
    ASSERT_TRUE(LevelFolder::Write(broken, SampleLevel()).Ok());
    std::filesystem::remove(broken / "mix_1.png");
    const std::filesystem::path log = folder.Path() / "log.txt";

    EXPECT_EQ(RunLevelmaker("check " + good.string(), log), 0);
    // One broken folder fails the whole run, but the good one is still reported.
    EXPECT_EQ(RunLevelmaker("check " + good.string() + " " + broken.string(), log), 1);
    const std::string text = Files::ReadText(log).Value();
    EXPECT_NE(text.find("good: ok"), std::string::npos) << text;
    EXPECT_NE(text.find("broken: error: difference 0 (mix_1.png): mix_1.png is missing"),
        std::string::npos)
        << text;
}

// The sample level with a third difference players cannot see: a 12 x 30 bottle
// recoloured inside a patch of the least size.
Level UnfairLevel()
{
    Level level = SampleLevel();
    RgbaImage patch = Filled(48, 48, 128, 128, 128);
    // 30 rows by 12 columns, 360 pixels. Offset 2 is the blue byte, raised from 128 to 255; red
    // and green stay.
    for (int y = 9; y < 39; ++y) {
        for (int x = 18; x < 30; ++x) {
            patch.rgba[(static_cast<size_t>(y) * 48 + x) * 4 + 2] = 255;
        }
    }
    // Columns 200 to 247 and rows 40 to 87 lie clear of the two sample patches, so no overlap
    // error joins the unfairness.
    level.patches.push_back({patch, 200, 40});
    return level;
}

TEST(LevelCheckTest, AnUnfairDifferenceIsRefusedByNameAndFigure)
{
    TempFolder folder;
    ASSERT_TRUE(LevelFolder::Write(folder.Path(), UnfairLevel()).Ok());
    const CheckReport report = LevelCheck::Run(folder.Path());
    EXPECT_FALSE(report.Passed());
    // Unfairness has its own list: the folder is well formed, yet does not pass.
    EXPECT_TRUE(report.errors.empty());
    ASSERT_FALSE(report.unfair.empty());
    // Picture and design size are equal here, so 360 pixels are 360 square units.
    EXPECT_NE(report.unfair[0].find("difference 2 (mix_3.png) is unfair: too small to see: 360 "
                                    "square design units"),
        std::string::npos)
        << report.unfair[0];
}

TEST(LevelMakerProgramTest, MakeWarnsOfAnUnfairDifferenceAndCheckFails)
{
    TempFolder folder;
    const Level level = UnfairLevel();
    const std::filesystem::path original = folder.Path() / "original.png";
    const std::filesystem::path modified = folder.Path() / "modified.png";
    ASSERT_TRUE(Files::Write(original, Png::Encode(level.base).Value()).Ok());
    ASSERT_TRUE(Files::Write(modified, Png::Encode(level.Modified()).Value()).Ok());
    const std::filesystem::path out = folder.Path() / "out";
    const std::filesystem::path log = folder.Path() / "log.txt";

    // An unfair difference does not stop make, which exits with 0 and a warning; check refuses
    // that same folder below.
    EXPECT_EQ(RunLevelmaker(
                  "make " + original.string() + " " + modified.string() + " " + out.string(), log),
        0);
    std::string text = Files::ReadText(log).Value();
    // The bottle was the level's third patch but is found second: its changes start at row 49,
    // between the others' 40 and 200.
    EXPECT_NE(
        text.find("warning: difference 1 (mix_2.png) is unfair: too small"), std::string::npos)
        << text;
    EXPECT_EQ(RunLevelmaker("check " + out.string(), log), 1);
    text = Files::ReadText(log).Value();
    EXPECT_NE(text.find("error: difference 1 (mix_2.png) is unfair: too small"), std::string::npos)
        << text;
}

TEST(LevelMakerProgramTest, MakeReportsAMissingPictureAndUsage)
{
    TempFolder folder;
    const std::filesystem::path log = folder.Path() / "log.txt";
    EXPECT_EQ(RunLevelmaker("make " + (folder.Path() / "a.png").string() + " "
                      + (folder.Path() / "b.png").string() + " " + (folder.Path() / "out").string(),
                  log),
        1);
    // Read before the next run overwrites the log.
    EXPECT_NE(Files::ReadText(log).Value().find("a.png: no such file"), std::string::npos);
    EXPECT_EQ(RunLevelmaker("make only-one.png", log), 1);
    EXPECT_NE(Files::ReadText(log).Value().find("usage:"), std::string::npos);
}

} // namespace
