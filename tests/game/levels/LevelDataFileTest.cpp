/*
 * Checks how the text of a level's data.json becomes a record, and that a bad text never gets that
 * far. A single good file is varied one member at a time to make a table of bad ones, and each row
 * runs through two tests: one on the parser's message, one on a variable that already holds a
 * record and must keep it. The remaining tests cover the good file itself and the largest number
 * of differences allowed.
 */
#include "game/levels/LevelDataFile.h"

#include "engine/codec/JsonRecord.h"
#include "framework/variables/Dispatcher.h"
#include "game/levels/LevelDataVariable.h"

#include "LevelTestSupport.h"

#include <gtest/gtest.h>

using namespace vistrel;
using vistrel::testing::MakeLevel;

namespace {

// A good file, with one member replaced (or removed, for an empty value) by each case.
std::string FileWith(const std::string& member, const std::string& value)
{
    // The first and last positions lie on opposite corners of the canvas, so the good file also
    // shows that the edges count as inside. The map writes members in name order, not in the order
    // listed here.
    std::map<std::string, std::string> members = {
        {"ID", R"("lvl_21")"},
        {"DiffCount", "3"},
        {"DesignSize", R"({"x":1080,"y":810})"},
        {"DiffPos", R"([{"x":0,"y":0},{"x":540.5,"y":400},{"x":1080,"y":810}])"},
    };
    // A name that is not in the map is added, which is how the cases get FoundMarkers or
    // DifferenceSpritesBase64 into the file.
    if (value.empty())
        members.erase(member);
    else
        members[member] = value;
    std::string text = "{";
    for (const auto& [name, json] : members)
        text += (text.size() > 1 ? "," : "") + ("\"" + name + "\":") + json;
    return text + "}";
}

// The problem is a fragment to be found in the message, not the whole of it. The name also becomes
// part of the test's name, so it must be unique and made of letters and digits.
struct BadFile {
    const char* name;
    std::string text;
    const char* problem;
};

// GoogleTest finds this by the argument's type when it prints a parameter. It must stay in the
// same namespace as BadFile, or failures would show raw bytes instead of the case name.
void PrintTo(const BadFile& bad, std::ostream* out)
{
    *out << bad.name;
}

// Some rows fix which problem is reported first: DiffCount 65 comes with just 3 positions, yet the
// message speaks of the limit of 64 and not of the mismatch. An absent coordinate reads as 0, as
// in (1080, 0), while a null one reads as NaN, as in (NaN, 0), and neither slips through.
// 2000000000 still fits an int, so it reaches the limit check instead of failing as unreadable.
const BadFile BadFiles[] = {
    {"NotJson", R"({"ID":"lvl_21","DiffCount":)", "is not valid JSON"},
    {"EmptyText", "", "is not valid JSON"},
    {"Html", "<html>502 Bad Gateway</html>", "is not valid JSON"},
    {"AnArray", "[1,2,3]", "is not a JSON object but an array"},
    {"Null", "null", "is not a JSON object"},
    {"NoDiffCount", FileWith("DiffCount", ""), "lacks DiffCount"},
    {"NoDesignSize", FileWith("DesignSize", ""), "lacks DesignSize"},
    {"NoDiffPos", FileWith("DiffPos", ""), "lacks DiffPos"},
    {"NoId", FileWith("ID", ""), "has no ID"},
    {"BlankId", FileWith("ID", R"("   ")"), "has a blank ID"},
    {"DiffCountAsText", FileWith("DiffCount", R"("3")"),
        R"(cannot be read: JSON member "DiffCount")"},
    {"PositionAsText", FileWith("DiffPos", R"([{"x":"1","y":0}])"), R"("DiffPos[0].x")"},
    {"ZeroDifferences", FileWith("DiffCount", "0"), "has DiffCount 0; a level has at least one"},
    {"NegativeDifferences", FileWith("DiffCount", "-2"), "has DiffCount -2"},
    {"AboveTheCap", FileWith("DiffCount", "65"), "has DiffCount 65, above the limit of 64"},
    {"HugeCount", FileWith("DiffCount", "2000000000"), "above the limit of 64"},
    {"FewerPositions", FileWith("DiffCount", "4"), "has DiffCount 4 but 3 DiffPos entries"},
    {"MorePositions", FileWith("DiffCount", "2"), "has DiffCount 2 but 3 DiffPos entries"},
    {"FoundMarkersOfAnotherLength", FileWith("FoundMarkers", "[false,true]"),
        "has DiffCount 3 but 2 FoundMarkers entries"},
    {"PatchesOfAnotherLength", FileWith("DifferenceSpritesBase64", R"(["QUJD"])"),
        "has DiffCount 3 but 1 DifferenceSpritesBase64 entries"},
    {"ZeroWidth", FileWith("DesignSize", R"({"x":0,"y":810})"),
        "has DesignSize (0, 810); both sides must be positive"},
    {"NegativeHeight", FileWith("DesignSize", R"({"x":1080,"y":-1})"), "has DesignSize (1080, -1)"},
    {"SizeMissingItsHeight", FileWith("DesignSize", R"({"x":1080})"), "has DesignSize (1080, 0)"},
    {"NullWidth", FileWith("DesignSize", R"({"x":null,"y":810})"), "both sides must be positive"},
    {"PositionRightOfTheCanvas",
        FileWith("DiffPos", R"([{"x":0,"y":0},{"x":1080.5,"y":1},{"x":2,"y":2}])"),
        "has DiffPos[1] (1080.5, 1) outside DesignSize (1080, 810)"},
    {"PositionAboveTheCanvas",
        FileWith("DiffPos", R"([{"x":0,"y":0},{"x":1,"y":1},{"x":2,"y":-3}])"),
        "has DiffPos[2] (2, -3) outside"},
    {"PositionNotANumber", FileWith("DiffPos", R"([{"x":null,"y":0},{"x":1,"y":1},{"x":2,"y":2}])"),
        "has DiffPos[0] (NaN, 0) outside"},
};

class LevelDataFileBadTest : public ::testing::TestWithParam<BadFile> { };

} // namespace

// The second argument is only the label for messages; it need not agree with the ID inside the
// text. Each message opens with that label and the file name, so that a log line can be traced to
// its level.
TEST_P(LevelDataFileBadTest, IsRefusedNamingTheLevelAndTheProblem)
{
    auto parsed = ParseLevelDataFile(GetParam().text, "21");
    ASSERT_FALSE(parsed);
    const std::string& message = parsed.ErrorMessage();
    EXPECT_TRUE(message.starts_with("level 21: data.json ")) << message;
    EXPECT_NE(message.find(GetParam().problem), std::string::npos) << message;
}

// Whatever the variable held (a complete record with its pictures) it still holds,
// unchanged and not flagged for saving.
TEST_P(LevelDataFileBadTest, LeavesTheStoredRecordAlone)
{
    vistrel::testing::FrameStepper frames;
    Dispatcher dispatcher(frames.scheduler);
    LevelDataVariable slot(dispatcher, "PlayerData_LevelBatch.3");
    const std::string stored = ToJson(MakeLevel(5, "kept"));
    ASSERT_TRUE(slot.Serialized_Load(stored));
    // A frame passes before the counting starts, so that news of the first load is not mistaken
    // for a change made by the bad file.
    frames.Step();
    int heard = 0;
    Subscription subscription = slot.Subscribe([&] { ++heard; });

    EXPECT_FALSE(slot.LoadLevelFile(GetParam().text, "24"));
    // Notices may wait for the next frame. Without this step the count could be 0 merely because
    // nothing had been delivered yet.
    frames.Step();
    EXPECT_EQ(slot.Value()->ID, "kept");
    // Comparing the whole serialized text covers the pictures and every other stored member, not
    // just the ID.
    EXPECT_EQ(slot.Serialized(), stored);
    EXPECT_FALSE(slot.IsDirty());
    EXPECT_EQ(heard, 0);
}

// The suffix is taken from the row's name, so a failing case can be read and filtered by name
// instead of by its index.
INSTANTIATE_TEST_SUITE_P(Table, LevelDataFileBadTest, ::testing::ValuesIn(BadFiles),
    [](const auto& info) { return std::string(info.param.name); });

// The ID is replaced by the same value, which leaves the good file as it is. It has no
// FoundMarkers, so the parser must supply one false flag for each of the 3 differences.
TEST(LevelDataFileTest, GoodFileGivesTheRecordWithUnfoundFlags)
{
    auto parsed = ParseLevelDataFile(FileWith("ID", R"("lvl_21")"), "21");
    ASSERT_TRUE(parsed) << parsed.ErrorMessage();
    EXPECT_EQ(parsed->ID, "lvl_21");
    EXPECT_EQ(parsed->DiffCount, 3);
    EXPECT_EQ(parsed->DesignSize, (Vector2{1080, 810}));
    EXPECT_EQ(parsed->DiffPos[1], (Vector2{540.5f, 400}));
    EXPECT_EQ(parsed->FoundMarkers, std::vector<bool>(3, false));
    EXPECT_EQ(parsed->levelID, 0) << "set by whoever loads the level";
    EXPECT_EQ(parsed->BaseSpriteBase64, "");
}

TEST(LevelDataFileTest, TheCapItselfIsAllowed)
{
    // Eight rows of eight, well apart.
    std::string positions = "[";
    // Index 9 lands in the second column of the second row, at (180, 150). The last one, 63, is at
    // (900, 750), still inside the 1080 x 810 canvas. The row and column steps assume 64 entries,
    // so a larger cap needs a new grid.
    for (int index = 0; index < LevelDataFile::MaxDiffCount; ++index)
        positions += std::string(index ? "," : "")
            + "{\"x\":" + std::to_string(60 + 120 * (index % 8))
            + ",\"y\":" + std::to_string(50 + 100 * (index / 8)) + "}";
    positions += "]";
    std::string text = FileWith("DiffPos", positions);
    // FileWith changes a single member, so the count is patched in the finished text. 13 is the
    // length of "DiffCount":3 with its quotes and colon; if the good file's count changes, this
    // search and length must follow.
    text = text.replace(text.find("\"DiffCount\":3"), 13, "\"DiffCount\":64");
    auto parsed = ParseLevelDataFile(text, "21");
    ASSERT_TRUE(parsed) << parsed.ErrorMessage();
    EXPECT_EQ(parsed->DiffCount, 64);
}
