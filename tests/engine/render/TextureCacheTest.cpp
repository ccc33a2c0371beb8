/*
 * Checks a texture cache with a factory that counts the textures it is asked to make and needs no
 * graphics device. Before each case a 3 x 2 PNG is written to a directory of its own, which is
 * deleted afterwards. The cases compare texture pointers and call counts to show when an entry is
 * shared, tried again or released.
 */
#include "engine/render/TextureCache.h"

#include "engine/render/PngFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vistrel {
namespace {

class CountingFactory final : public TextureFactory {
public:
    Result<TexturePtr> CreateTexture(const RgbaImage& image, std::string name) override
    {
        ++made;
        return std::make_shared<Texture>(image.width, image.height, nullptr, std::move(name));
    }
    int made = 0;
};

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test case runs as its own process, possibly at the same time as the others.
        directory = std::filesystem::path(::testing::TempDir())
            / ("vistrel-texture-cache-"
                + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(directory);
        RgbaImage image(3, 2);
        image.At(1, 1)[0] = 200;
        ASSERT_TRUE(WritePngFile((directory / "tile.png").string(), image));
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::filesystem::path directory;
    CountingFactory factory;
};

TEST_F(TextureCacheTest, FilesAreDecodedOnceAndShared)
{
    TextureCache cache(factory, directory.string());
    auto first = cache.Load("tile.png");
    ASSERT_TRUE(first) << first.ErrorMessage();
    EXPECT_EQ((*first)->Width(), 3);
    EXPECT_EQ((*first)->Height(), 2);
    // The same file by its full path: both spellings must lead to one entry, or the factory would
    // be asked twice.
    auto second = cache.Load((directory / "tile.png").string());
    ASSERT_TRUE(second);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(factory.made, 1);
}

TEST_F(TextureCacheTest, MissingFilesAreErrorsAndNotRemembered)
{
    TextureCache cache(factory, directory.string());
    // A remembered failure would hide the copy made next under the same name.
    EXPECT_FALSE(cache.Load("later.png"));
    std::filesystem::copy_file(directory / "tile.png", directory / "later.png");
    EXPECT_TRUE(cache.Load("later.png"));
}

TEST_F(TextureCacheTest, GeneratedTexturesAreMadeOnceAndReleasedWhenUnused)
{
    TextureCache cache(factory);
    int drawn = 0;
    auto make = [&]() -> Result<RgbaImage> {
        ++drawn;
        return RgbaImage(4, 4);
    };
    // Holding this result keeps "badge" in use. The results for "other" are dropped at once, so
    // the release below removes exactly that one.
    auto kept = cache.GetOrCreate("badge", make);
    ASSERT_TRUE(cache.GetOrCreate("badge", make));
    ASSERT_TRUE(cache.GetOrCreate("other", make));
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(cache.Find("badge"), *kept);
    EXPECT_EQ(cache.Find("nothing"), nullptr);

    EXPECT_EQ(cache.ReleaseUnused(), 1u);
    EXPECT_EQ(cache.Find("other"), nullptr);
    EXPECT_EQ(cache.Find("badge"), *kept);
    // A failed drawing passes its error on and adds no entry, so the count stays at 1.
    EXPECT_FALSE(cache.GetOrCreate("broken", [] { return Result<RgbaImage>(Error{"no"}); }));
    EXPECT_EQ(cache.Count(), 1u);
}

} // namespace
} // namespace vistrel
