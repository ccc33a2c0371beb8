/*
 * Runs the picture checks on small generated PNG files, both as raw files and as the Base64 text
 * of a stored record. The raw route goes through one fixture, which hands CheckLevelPictures a
 * level, its files, their names and a decoder that notes the limits it is given. Tests damage one
 * picture, run the check and look for the problem in the error message. The noted limits show what
 * was decoded and how tightly it was bounded.
 */
#include "game/levels/LevelPicture.h"

#include "engine/codec/Base64.h"
#include "game/levels/LevelChecks.h"

#include "support/ContentFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vistrel;
using vistrel::testing::ContentFixture;

namespace {

// A level of two differences on a 400 x 300 canvas, with its pictures as files.
struct SmallPicturedLevel {
    // The pictures fit the level, so a refusal comes from what a test changed. The 40 x 30 patch
    // centred at (100, 100) covers x 80 to 120, and the 20 x 10 one at (300, 200) covers x 290 to
    // 310, so they stay inside the canvas and apart. The base comes first in files, then one patch
    // per difference.
    SmallPicturedLevel()
    {
        level.ID = "small";
        level.DiffCount = 2;
        level.DesignSize = {400, 300};
        level.DiffPos = {{100, 100}, {300, 200}};
        level.FoundMarkers.assign(2, false);
        files = {ContentFixture::Picture(400, 300, 10), ContentFixture::Picture(40, 30, 20),
            ContentFixture::Picture(20, 10, 30)};
    }
    Result<void> Check()
    {
        // The spans only borrow the bytes. They are built anew on each call, so a file replaced
        // after construction is the one checked.
        const std::vector<std::span<const uint8_t>> pictures(files.begin(), files.end());
        return CheckLevelPictures(level, pictures, names, decoder);
    }

    LevelData level;
    std::vector<std::vector<uint8_t>> files;
    // Runs parallel to files: the name at an index is what an error calls the picture at that
    // index.
    const std::vector<std::string> names{"7/base.png", "7/mix_1.png", "7/mix_2.png"};
    // What the decoder was asked for.
    std::vector<PngLimits> asked;
    // Notes the limits, then really decodes, so the outcome is that of the true decoder. The
    // lambda holds this, so a copy of the struct would still write to the first one's list.
    PictureDecoder decoder = [this](std::span<const uint8_t> png, const PngLimits& limits) {
        asked.push_back(limits);
        return Png::Decode(png, limits);
    };
};

} // namespace

// The limits arrive in file order. Four bytes per pixel give the base 400 * 300 * 4 = 480000 bytes
// and the last patch 20 * 10 * 4 = 800, so a patch gets its own bound and not the base's.
TEST(LevelPictureTest, EachPictureIsDecodedWithinExactlyItsOwnSize)
{
    SmallPicturedLevel small;
    Result<void> usable = small.Check();
    ASSERT_TRUE(usable) << usable.ErrorMessage();
    ASSERT_EQ(small.asked.size(), 3u);
    EXPECT_EQ(small.asked[0].maxWidth, 400u);
    EXPECT_EQ(small.asked[0].maxHeight, 300u);
    EXPECT_EQ(small.asked[0].maxDecodedBytes, 400u * 300 * 4);
    EXPECT_EQ(small.asked[2].maxDecodedBytes, 20u * 10 * 4);
}

// A few kilobytes that would decode to 256 MB: judged by its header and refused without
// the decoder being asked for anything.
TEST(LevelPictureTest, APictureBombIsRefusedBeforeAnythingIsDecoded)
{
    const std::vector<uint8_t> bomb = ContentFixture::PictureBomb(8192, 8192);
    ASSERT_LT(bomb.size(), 64u * 1024) << "small on the wire";
    // Index 0 puts the bomb in the base, 1 in the first patch. In the second round the base is
    // good, yet the list must stay empty: the headers of the pictures are judged before the first
    // decode.
    for (size_t picture : {0, 1}) {
        SCOPED_TRACE(picture);
        SmallPicturedLevel small;
        small.files[picture] = bomb;
        Result<void> usable = small.Check();
        ASSERT_FALSE(usable);
        EXPECT_NE(usable.ErrorMessage().find("8192 x 8192 pixels"), std::string::npos)
            << usable.ErrorMessage();
        EXPECT_TRUE(small.asked.empty())
            << "the decoder was asked " << small.asked.size() << " times";
    }
}

// The expected text holds both the file's name and the decoder's own reason, so neither may be
// lost on the way up. The cut at 60 bytes lies behind the PNG signature and header chunk, which
// take 33, so the size can still be read and the fault shows only later.
TEST(LevelPictureTest, FilesThatAreNotPicturesAreNamed)
{
    const std::vector<uint8_t> whole = ContentFixture::Picture(400, 300, 1);
    const struct {
        const char* what;
        size_t picture;
        std::vector<uint8_t> bytes;
        const char* problem;
    } cases[] = {
        {"not a PNG", 1, ContentFixture::Bytes("GIF89a"),
            "7/mix_1.png is not a usable picture (PNG decode: not a PNG file"},
        {"cut short", 0, std::vector<uint8_t>(whole.begin(), whole.begin() + 60),
            "7/base.png is not a usable picture (PNG decode: the file is truncated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmallPicturedLevel small;
        small.files[c.picture] = c.bytes;
        Result<void> usable = small.Check();
        ASSERT_FALSE(usable);
        EXPECT_NE(usable.ErrorMessage().find(c.problem), std::string::npos)
            << usable.ErrorMessage();
    }
}

TEST(LevelPictureTest, AStoredRecordsPicturesAreCheckedFromTheirBase64)
{
    SmallPicturedLevel small;
    LevelData record = small.level;
    record.BaseSpriteBase64 = Base64::Encode(small.files[0]);
    // Starts at 1 because files[0] is the base. Entry 0 of the patch list is therefore mix_1.png
    // and entry 1 is mix_2.png.
    for (size_t patch = 1; patch < small.files.size(); ++patch)
        record.DifferenceSpritesBase64.push_back(Base64::Encode(small.files[patch]));
    // The whole record has to pass first, otherwise the refusals below would prove nothing about
    // the damage.
    ASSERT_TRUE(CheckStoredLevelPictures(record));

    const struct {
        const char* what;
        std::function<void(LevelData&)> damage;
        const char* problem;
    } cases[] = {
        {"a base that is not Base64", [](LevelData& r) { r.BaseSpriteBase64 = "%%%"; },
            "base.png is not Base64"},
        {"a patch that is not a PNG",
            [](LevelData& r) {
                // Valid Base64 of bytes that are no PNG, so the text decodes and the refusal comes
                // from the picture check.
                r.DifferenceSpritesBase64[1] = Base64::Encode(ContentFixture::Bytes("no"));
            },
            "mix_2.png is not a usable picture"},
        {"a base of another size",
            [](LevelData& r) {
                // A sound PNG, wrong only against the record's DesignSize of 400 x 300.
                r.BaseSpriteBase64 = Base64::Encode(ContentFixture::Picture(64, 64, 1));
            },
            "base.png is 64 x 64 pixels"},
        {"a patch missing", [](LevelData& r) { r.DifferenceSpritesBase64.pop_back(); },
            "holds 1 patch pictures for 2 differences"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages its own copy, so faults do not add up from one case to the next.
        LevelData damaged = record;
        c.damage(damaged);
        Result<void> usable = CheckStoredLevelPictures(damaged);
        ASSERT_FALSE(usable);
        EXPECT_NE(usable.ErrorMessage().find(c.problem), std::string::npos)
            << usable.ErrorMessage();
    }
}
