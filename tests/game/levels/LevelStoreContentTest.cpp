// Level store files that are not what a level is made of: refused with an error that
// names the level and the problem, before anything stored is touched; stored records that
// no longer pass are fetched again; level numbers at the end of int.

#include "game/levels/LevelManager.h"

#include "engine/codec/Base64.h"

#include "LevelLoadingSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

using namespace vistrel;
using vistrel::testing::ContentFixture;
using vistrel::testing::LoadingWorld;
using vistrel::testing::StoreFixture;

namespace {

std::vector<uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

// The checksum PNG chunks carry, worked out bit by bit without a table. It starts from all ones
// and is inverted at the end, as the format demands; without either step a reader would reject the
// chunk.
uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The term 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only when a one is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Overwrites four bytes in place, so at + 3 must lie inside the vector. PNG stores its numbers
// with the highest byte first: 9000 is written as 00 00 23 28.
void PutBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// A well-formed PNG whose header says it is `side` pixels square.
std::vector<uint8_t> PngClaiming(uint32_t side)
{
    std::vector<uint8_t> png = ContentFixture::Picture(2, 2, 50);
    // Signature (8), then the IHDR chunk: length (4), type (4), width, height, ..., CRC.
    PutBigEndian(png, 16, side);
    PutBigEndian(png, 20, side);
    // The CRC covers the chunk's type and data, 4 + 13 = 17 bytes from offset 12, and sits right
    // behind them at 29. It must be computed after both sides are written, or the header would
    // fail its checksum before its size is looked at.
    PutBigEndian(png, 29, Crc32(png.data() + 12, 17));
    return png;
}

// Positions a level of the store fixture may have (well apart, inside its canvas).
std::string Positions(int count)
{
    // Seven to a row, 30 apart, with rows 15 apart. Two give (20, 20) and (50, 20); 65 end at i =
    // 64 with (50, 155), still inside 240 x 180, so the count is the only thing wrong with that
    // level.
    std::string positions;
    for (int i = 0; i < count; ++i)
        positions += std::string(i ? "," : "") + "{\"x\":" + std::to_string(20 + 30 * (i % 7))
            + ",\"y\":" + std::to_string(20 + 15 * (i / 7)) + "}";
    return positions;
}

// A window at 21 ... 30 stored, the store also holding 31 ... 40.
struct StoredWindow {
    // Loads level 21 and waits for the rest of the window, so tests start with no fill under way.
    // The checks are EXPECT because the ASSERT macros return from the function, which a
    // constructor does not allow.
    StoredWindow()
    {
        for (int folder = 21; folder <= 40; ++folder)
            store.WriteLevel(folder, 2);
        world.currentLevel.SetValue(21);
        EXPECT_EQ(world.Load(), true);
        world.FinishFill();
    }
    // Counts what was asked of the folders, both ends included, less the requests for data.json.
    // What remains are the pictures.
    int PictureRequests(int fromFolder, int toFolder) const
    {
        int total = 0;
        for (int folder = fromFolder; folder <= toFolder; ++folder)
            total += world.RequestsForFolder(folder)
                - world.server.Requests("levels/" + std::to_string(folder) + "/data.json");
        return total;
    }

    // The order matters: the store writes into the folder and the world reads from the store's
    // root. Members are destroyed in reverse, so the folder goes last.
    TempFolder temp;
    StoreFixture store{temp.Path()};
    LoadingWorld world{store.Root()};
};

} // namespace

// Each case spoils one file of folder 31 and moves to level 31, just past the stored window 21 to
// 30, so a new window is needed. The refusal has to leave the old window and the current record as
// they were.
TEST(LevelStoreContentTest, TheLevelToPlayIsRefusedWhenItsFilesAreUnusable)
{
    // Half of a real PNG: it begins correctly and breaks off, unlike the case whose bytes are no
    // PNG from the start.
    std::vector<uint8_t> truncated = ContentFixture::Picture(240, 180, 9);
    truncated.resize(truncated.size() / 2);
    struct Case {
        const char* what;
        std::string path;
        std::vector<uint8_t> bytes;
        std::string problem;
        bool picturesAsked;
    };
    const Case cases[] = {
        {"data that is not JSON", "31/data.json", Bytes(R"({"ID": "F31", )"),
            "level 31: data.json is not valid JSON", false},
        {"data without positions", "31/data.json",
            Bytes(R"({"ID":"F31","DiffCount":2,"DesignSize":{"x":240,"y":180}})"),
            "level 31: data.json lacks DiffPos", false},
        {"counts that disagree", "31/data.json",
            Bytes(R"({"ID":"F31","DiffCount":3,"DesignSize":{"x":240,"y":180},"DiffPos":[)"
                + Positions(2) + "]}"),
            "level 31: data.json has DiffCount 3 but 2 DiffPos entries", false},
        {"more differences than a level has", "31/data.json",
            Bytes(R"({"ID":"F31","DiffCount":65,"DesignSize":{"x":240,"y":180},"DiffPos":[)"
                + Positions(65) + "]}"),
            "level 31: data.json has DiffCount 65, above the limit of 64", false},
        {"a base picture that is not a PNG", "31/base.png", Bytes("GIF89a, honestly"),
            "level 31: 31/base.png is not a usable picture", true},
        {"a picture cut short", "31/base.png", truncated,
            "level 31: 31/base.png is not a usable picture", true},
        {"a patch larger than the engine decodes", "31/mix_2.png", PngClaiming(9000),
            "level 31: mix_2.png (difference 1) is 9000 x 9000 pixels, larger than the 240 x 180 "
            "base picture",
            true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        StoredWindow stored;
        LoadingWorld& world = stored.world;
        // Whole records are kept in serialized form, so the comparison at the end notices a change
        // in any saved field, not just in the ID.
        const std::string current = world.currentLevelData.Serialized_Save();
        std::vector<std::string> slots;
        for (int slot = 0; slot < 10; ++slot)
            slots.push_back(world.levelBatch[size_t(slot)]->Serialized_Save());

        world.server.Replace("levels/" + test.path, test.bytes);
        world.currentLevel.SetValue(31);
        // Run on ResetLevelData is used here because the test needs the error's text.
        auto loaded = world.Run(world.manager.ResetLevelData());
        ASSERT_TRUE(loaded.error) << "refused with an error";
        EXPECT_NE(loaded.ErrorText().find(test.problem), std::string::npos) << loaded.ErrorText();
        // A fault in data.json must stop the load before any picture of folders 31 to 40 is
        // requested. A fault in a picture can only show after asking for it.
        EXPECT_EQ(stored.PictureRequests(31, 40) > 0, test.picturesAsked);

        EXPECT_EQ(world.batchOffset.Value(), 21);
        EXPECT_EQ(world.currentLevelData.Serialized_Save(), current);
        for (int slot = 0; slot < 10; ++slot)
            EXPECT_EQ(world.levelBatch[size_t(slot)]->Serialized_Save(), slots[size_t(slot)])
                << slot;
    }
}

// Level 31, the one to play, is sound, so the load succeeds and the window moves. A broken
// neighbour costs only its own slot.
TEST(LevelStoreContentTest, ALaterLevelsUnusableFileLeavesOnlyItsSlotEmpty)
{
    StoredWindow stored;
    LoadingWorld& world = stored.world;
    world.server.Replace("levels/34/data.json", Bytes("<html>Not here</html>"));
    world.server.Replace("levels/37/mix_1.png", Bytes("broken"));
    world.currentLevel.SetValue(31);
    ASSERT_EQ(world.Load(), true);
    world.FinishFill();

    EXPECT_EQ(world.batchOffset.Value(), 31);
    for (int slot = 0; slot < 10; ++slot) {
        // Slots count from the window's start at 31, so folder 34 is slot 3 and folder 37 is slot
        // 6.
        const bool broken = slot == 3 || slot == 6;
        EXPECT_EQ(world.SlotId(slot), broken ? "" : "F" + std::to_string(31 + slot)) << slot;
    }
    // One request means the fill does not repeat a failed file by itself. The base is not asked
    // for because the data that comes before it was already unusable.
    EXPECT_EQ(world.server.Requests("levels/34/data.json"), 1);
    EXPECT_EQ(world.server.Requests("levels/34/base.png"), 0);

    // Loading the same level again starts another fill that tries the empty slot once more. The
    // file is still broken, so the count rises to 2 and the slot stays empty.
    ASSERT_EQ(world.Load(), true);
    world.FinishFill();
    EXPECT_EQ(world.server.Requests("levels/34/data.json"), 2) << "the next fill asked again";
    EXPECT_EQ(world.server.Requests("levels/34/base.png"), 0);
    EXPECT_EQ(world.SlotId(3), "");
}

// What the store says about the player is not taken: a level starts with its own state.
TEST(LevelStoreContentTest, AStoreFileCannotSetThePlayersCounters)
{
    TempFolder temp;
    StoreFixture store(temp.Path());
    for (int folder = 21; folder <= 30; ++folder)
        store.WriteLevel(folder, 2);
    // Replaces only the data file, so the pictures written above still fit and the level loads.
    // Every player field in it holds a value that differs from a fresh level's, so one taken over
    // would show.
    store.WriteFile("levels/21/data.json",
        R"({"ID":"F21","DiffCount":2,"DesignSize":{"x":240,"y":180},"DiffPos":[)" + Positions(2)
            + R"(],"SecondsSpent":999,"LevelLost":true,"UsedHintsCount":4,"levelID":3,)"
            + R"("BaseSpriteBase64":"AAAA","FoundMarkers":[true,true]})");
    LoadingWorld world(store.Root());
    world.currentLevel.SetValue(21);
    ASSERT_EQ(world.Load(), true);
    const LevelData& slot = *world.Slot(0).Value();
    EXPECT_EQ(slot.SecondsSpent, 0);
    EXPECT_FALSE(slot.LevelLost);
    EXPECT_EQ(slot.UsedHintsCount, 0);
    // The number comes from the level being loaded, not from the 3 in the file.
    EXPECT_EQ(slot.levelID, 21);
    // One marker per difference, all unset, although the file claims both as found.
    EXPECT_EQ(slot.FoundMarkers, (std::vector<bool>{false, false}));
    EXPECT_NE(slot.BaseSpriteBase64, "AAAA");
    EXPECT_EQ(world.manager.TotalSecondCount(), 0);
}

namespace {

// A data file for folder 31 of the store fixture with another canvas or other positions.
std::vector<uint8_t> Data31(const std::string& designSize, const std::string& positions, int count)
{
    // The count is written as given and not derived from the positions, so the caller must pass a
    // matching one unless the mismatch is the point.
    return Bytes(R"({"ID":"F31","DiffCount":)" + std::to_string(count) + R"(,"DesignSize":)"
        + designSize + R"(,"DiffPos":[)" + positions + "]}");
}

// Every entry is the same point, (100, 100). It lies inside the 240 x 180 canvas, so there the
// lack of distance is the only fault.
std::string Same(int count)
{
    std::string positions;
    for (int i = 0; i < count; ++i)
        positions += std::string(i ? "," : "") + R"({"x":100,"y":100})";
    return positions;
}

// Every decode the level manager asks for, in bytes of RGBA.
struct DecoderWatch {
    // Wraps the real decoder and keeps the largest byte limit requested. It records the limit, not
    // the size of the result, so a decode that fails still counts. The manager's decoder points
    // back to this object, so the watch must stay in place for as long as the manager decodes.
    explicit DecoderWatch(LevelManager& manager)
    {
        manager.pictureDecoder = [this](std::span<const uint8_t> png, const PngLimits& limits) {
            largest = std::max<uint64_t>(largest, limits.maxDecodedBytes);
            return Png::Decode(png, limits);
        };
    }
    uint64_t largest = 0;
};

} // namespace

// Files that arrive whole but cannot make a level: each is refused with its reason before
// anything is stored, and once the store serves the right file again the level plays.
TEST(LevelStoreContentTest, AnUnplayableLevelIsNeverStoredAndTheMendedStorePlaysIt)
{
    const std::string canvas = R"({"x":240,"y":180})";
    // Each case has one fault that the message must name. The 80 pixel wide patch centred at x 24
    // would start at 24 - 40 = -16, outside the canvas. The 4096 x 4096 base is within the range
    // allowed for a canvas side, but does not match this level's DesignSize. The counts agree with
    // the positions throughout, so the count checks do not answer first.
    const struct {
        const char* what;
        std::string path;
        std::vector<uint8_t> bytes;
        std::string problem;
    } cases[] = {
        {"nine differences in one place", "31/data.json", Data31(canvas, Same(9), 9),
            "has DiffPos[0] (100, 100) and DiffPos[1] (100, 100) too close to tell apart"},
        {"a 10 x 10 canvas", "31/data.json", Data31(R"({"x":10,"y":10})", Positions(2), 2),
            "has DesignSize (10, 10); each side must be 100 to 4096"},
        {"a vanishing canvas", "31/data.json", Data31(R"({"x":1e-30,"y":1e-30})", Same(1), 1),
            "has DesignSize (1e-30, 1e-30)"},
        {"a huge canvas", "31/data.json", Data31(R"({"x":1e30,"y":1e30})", Positions(2), 2),
            "has DesignSize (1e+30, 1e+30)"},
        {"a 64 x 64 base picture", "31/base.png", ContentFixture::Picture(64, 64, 3),
            "level 31: base.png is 64 x 64 pixels but DesignSize is (240, 180)"},
        {"a patch larger than the picture", "31/mix_1.png", ContentFixture::Picture(300, 20, 3),
            "level 31: mix_1.png (difference 0) is 300 x 20 pixels, larger than the 240 x 180"},
        {"a patch reaching outside", "31/mix_1.png", ContentFixture::Picture(80, 20, 3),
            "mix_1.png (difference 0), 80 x 20 pixels centred at (24, 30), reaches outside"},
        {"patches that overlap", "31/mix_2.png", ContentFixture::Picture(60, 40, 3),
            "the patches mix_1.png (difference 0) and mix_2.png (difference 1) overlap"},
        {"a patch bomb", "31/mix_1.png", ContentFixture::PictureBomb(8192, 8192),
            "mix_1.png (difference 0) is 8192 x 8192 pixels"},
        {"a base bomb", "31/base.png", ContentFixture::PictureBomb(4096, 4096),
            "base.png is 4096 x 4096 pixels but DesignSize is (240, 180)"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        StoredWindow stored;
        LoadingWorld& world = stored.world;
        // Set up after the window was loaded, so the maximum starts at zero and covers only this
        // case's decodes.
        DecoderWatch decoder(world.manager);
        const std::string current = world.currentLevelData.Serialized_Save();

        world.server.Replace("levels/" + test.path, test.bytes);
        world.currentLevel.SetValue(31);
        auto refused = world.Run(world.manager.ResetLevelData());
        ASSERT_TRUE(refused.error) << "refused with an error";
        EXPECT_NE(refused.ErrorText().find(test.problem), std::string::npos) << refused.ErrorText();
        // The window still starts at 21 and slot 0 still holds its level, so the refusal came
        // before the move to 31 was stored.
        EXPECT_EQ(world.batchOffset.Value(), 21) << "nothing stored";
        EXPECT_EQ(world.SlotId(0), "F21");
        EXPECT_EQ(world.currentLevelData.Serialized_Save(), current);
        // No picture was decoded beyond the largest real one of this store.
        EXPECT_LE(decoder.largest, uint64_t{240} * 180 * 4);

        // Puts the right file back and loads in the same world, which shows that the refusal
        // leaves nothing behind that blocks a later attempt.
        world.server.Serve("levels/" + test.path);
        ASSERT_EQ(world.Load(), true);
        EXPECT_EQ(world.batchOffset.Value(), 31);
        EXPECT_EQ(world.SlotId(0), "F31");
        EXPECT_EQ(world.currentLevelData.Value()->ID, "F31");
        // Decodes the stored base once more, so the level is shown to be playable and not merely
        // recorded.
        auto base = world.manager.LevelImage();
        ASSERT_TRUE(base) << base.ErrorMessage();
        EXPECT_EQ((*base)->pixels.width, 240);
    }
}

// A record stored by an older build or damaged in the store since: the level is fetched
// again instead of being played (or failing to show) for good.
TEST(LevelStoreContentTest, AStoredRecordThatFailsTheChecksIsDroppedAndFetchedAgain)
{
    const struct {
        const char* what;
        std::function<void(LevelData&)> damage;
    } cases[] = {
        {"a base picture of another size",
            [](LevelData& r) {
                // The picture itself is sound; it only disagrees with the record's DesignSize of
                // 240 x 180.
                r.BaseSpriteBase64 = Base64::Encode(ContentFixture::Picture(64, 64, 1));
            }},
        {"differences in one place", [](LevelData& r) { r.DiffPos[1] = r.DiffPos[0]; }},
        {"a canvas the board cannot show",
            [](LevelData& r) {
                // Far too large for a canvas but still a finite float, so it is the range that
                // must catch it.
                r.DesignSize = {1e30f, 1e30f};
            }},
        {"a base that is not Base64", [](LevelData& r) { r.BaseSpriteBase64 = "%%%%"; }},
        {"a patch that does not decode",
            [](LevelData& r) {
                // The Base64 is valid, so the fault only appears once the bytes are read as a
                // picture. The "%%%%" case fails a step earlier, in the text itself.
                r.DifferenceSpritesBase64[1] = Base64::Encode(Bytes("not a PNG"));
            }},
        {"a patch missing", [](LevelData& r) { r.DifferenceSpritesBase64.pop_back(); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        StoredWindow stored;
        LoadingWorld& world = stored.world;
        // A copy, not a reference, because the slot is overwritten just below and the good record
        // is needed for the comparisons.
        const LevelData good = *world.Slot(0).Value();
        LevelData damaged = good;
        test.damage(damaged);
        world.levelBatch[0]->SetValue(damaged);
        // Filling the window already asked for this file, so the test counts from here.
        const int asked = world.server.Requests("levels/21/data.json");

        // The level and the window have not moved, so without the failed check there would be no
        // reason to fetch folder 21 again.
        ASSERT_EQ(world.Load(), true);
        EXPECT_EQ(world.server.Requests("levels/21/data.json"), asked + 1) << "fetched again";
        EXPECT_EQ(world.Slot(0).Value()->BaseSpriteBase64, good.BaseSpriteBase64);
        EXPECT_EQ(world.Slot(0).Value()->DifferenceSpritesBase64, good.DifferenceSpritesBase64);
        // The current record has to be renewed along with the slot, or the level would still be
        // played from other positions than those stored.
        EXPECT_EQ(world.currentLevelData.Value()->DiffPos, good.DiffPos);
        auto patch = world.manager.GetLevelDifference(1);
        EXPECT_TRUE(patch) << patch.ErrorMessage();
    }
}

// Dropping comes before fetching: when no replacement can be had, the slot ends up empty and the
// load fails, rather than falling back on the damaged record. Once the store answers again, the
// next load fills the slot.
TEST(LevelStoreContentTest, ADroppedRecordIsNotPlayedWhileTheStoreIsDown)
{
    StoredWindow stored;
    LoadingWorld& world = stored.world;
    LevelData damaged = *world.Slot(0).Value();
    damaged.BaseSpriteBase64 = Base64::Encode(ContentFixture::Picture(64, 64, 1));
    world.levelBatch[0]->SetValue(damaged);

    world.server.GoDown();
    EXPECT_EQ(world.Load(), false) << "the level cannot be made ready";
    EXPECT_EQ(world.SlotId(0), "") << "and the broken record is gone";
    world.server.ComeBack();
    ASSERT_EQ(world.Load(), true);
    EXPECT_EQ(world.SlotId(0), "F21");
}

// The largest int as the stored level (or window offset) is played as the last level
// there is, with no arithmetic overflowing on the way (the sanitized build would stop).
TEST(LevelStoreContentTest, TheLargestLevelNumbersLoadWithoutOverflow)
{
    // Levels above MaxLevel are expected to be brought down to it, and the lowered number is
    // written back to currentLevel.
    constexpr int Largest = std::numeric_limits<int>::max();
    constexpr int Last = LevelManager::MaxLevel;
    const struct {
        const char* what;
        int level;
        int offset;
        int played;
    } cases[] = {
        {"the largest int, window there too", Largest, Largest, Last},
        {"the largest int, window at the smallest", Largest, std::numeric_limits<int>::min(), Last},
        {"the largest int, window just below", Largest, Largest - 3, Last},
        {"near the last level", Last - 2, Last - 5, Last - 2},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        TempFolder temp;
        StoreFixture store(temp.Path());
        // The level number is turned into a folder by RemoteFolderNumber, and that folder must be
        // among these 60 for the IDs below to match.
        for (int folder = 1; folder <= 60; ++folder)
            store.WriteLevel(folder, 2);
        LoadingWorld world(store.Root());
        world.currentLevel.SetValue(test.level);
        world.batchOffset.SetValue(test.offset);

        ASSERT_EQ(world.Load(), true);
        world.FinishFill();
        EXPECT_EQ(world.currentLevel.Value(), test.played);
        // The window starts at the level played, even in the last case, where the old offset Last
        // - 5 would already have covered Last - 2.
        EXPECT_EQ(world.batchOffset.Value(), test.played);
        const int folder = world.manager.RemoteFolderNumber(test.played);
        EXPECT_EQ(world.currentLevelData.Value()->ID, "F" + std::to_string(folder));
        // Slots past the last level stay empty; the others hold their levels.
        for (int slot = 0; slot < 10; ++slot) {
            // Widened before adding, so that the sum cannot overflow near the end of int. The cast
            // back is reached only for levels up to Last. With Last - 2 played, slots 0 to 2 are
            // filled and 3 to 9 stay empty.
            const int64_t level = int64_t{test.played} + slot;
            EXPECT_EQ(world.SlotId(slot),
                level > Last ? ""
                             : "F" + std::to_string(world.manager.RemoteFolderNumber(int(level))))
                << slot;
        }
        // The win pictures' test of the level before.
        world.currentLevel.SetValue(std::numeric_limits<int>::min());
        // The level before the smallest int cannot be had by subtracting one, so this must come
        // back as an error without that arithmetic overflowing.
        EXPECT_FALSE(world.manager.WinLevelImage()) << "a local level that was never loaded";
    }
}
