// Level store files that are not what a level is made of: refused with an error that
// names the level and the problem, before anything stored is touched.

#include "game/levels/LevelManager.h"

#include "LevelLoadingSupport.h"

#include <gtest/gtest.h>

using namespace vistrel;
using vistrel::testing::ContentFixture;
using vistrel::testing::LoadingWorld;
using vistrel::testing::StoreFixture;

namespace {

std::vector<uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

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
    PutBigEndian(png, 29, Crc32(png.data() + 12, 17));
    return png;
}

// Positions a level of the store fixture may have (well apart, inside its canvas).
std::string Positions(int count)
{
    std::string positions;
    for (int i = 0; i < count; ++i)
        positions += std::string(i ? "," : "") + "{\"x\":" + std::to_string(20 + 30 * (i % 7))
            + ",\"y\":" + std::to_string(20 + 15 * (i / 7)) + "}";
    return positions;
}

// A window at 21 ... 30 stored, the store also holding 31 ... 40.
struct StoredWindow {
    StoredWindow()
    {
        for (int folder = 21; folder <= 40; ++folder)
            store.WriteLevel(folder, 2);
        world.currentLevel.SetValue(21);
        EXPECT_EQ(world.Load(), true);
        world.FinishFill();
    }
    int PictureRequests(int fromFolder, int toFolder) const
    {
        int total = 0;
        for (int folder = fromFolder; folder <= toFolder; ++folder)
            total += world.RequestsForFolder(folder)
                - world.server.Requests("levels/" + std::to_string(folder) + "/data.json");
        return total;
    }

    TempFolder temp;
    StoreFixture store{temp.Path()};
    LoadingWorld world{store.Root()};
};

} // namespace

TEST(LevelStoreContentTest, TheLevelToPlayIsRefusedWhenItsFilesAreUnusable)
{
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
        const std::string current = world.currentLevelData.Serialized_Save();
        std::vector<std::string> slots;
        for (int slot = 0; slot < 10; ++slot)
            slots.push_back(world.levelBatch[size_t(slot)]->Serialized_Save());

        world.server.Replace("levels/" + test.path, test.bytes);
        world.currentLevel.SetValue(31);
        auto loaded = world.Run(world.manager.ResetLevelData());
        ASSERT_TRUE(loaded.error) << "refused with an error";
        EXPECT_NE(loaded.ErrorText().find(test.problem), std::string::npos) << loaded.ErrorText();
        EXPECT_EQ(stored.PictureRequests(31, 40) > 0, test.picturesAsked);

        EXPECT_EQ(world.batchOffset.Value(), 21);
        EXPECT_EQ(world.currentLevelData.Serialized_Save(), current);
        for (int slot = 0; slot < 10; ++slot)
            EXPECT_EQ(world.levelBatch[size_t(slot)]->Serialized_Save(), slots[size_t(slot)])
                << slot;
    }
}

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
        const bool broken = slot == 3 || slot == 6;
        EXPECT_EQ(world.SlotId(slot), broken ? "" : "F" + std::to_string(31 + slot)) << slot;
    }
    EXPECT_EQ(world.server.Requests("levels/34/data.json"), 2) << "the fill asked again";
    EXPECT_EQ(world.server.Requests("levels/34/base.png"), 0);
}

// What the store says about the player is not taken: a level starts with its own state.
TEST(LevelStoreContentTest, AStoreFileCannotSetThePlayersCounters)
{
    TempFolder temp;
    StoreFixture store(temp.Path());
    for (int folder = 21; folder <= 30; ++folder)
        store.WriteLevel(folder, 2);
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
    EXPECT_EQ(slot.levelID, 21);
    EXPECT_EQ(slot.FoundMarkers, (std::vector<bool>{false, false}));
    EXPECT_NE(slot.BaseSpriteBase64, "AAAA");
    EXPECT_EQ(world.manager.TotalSecondCount(), 0);
}
