#include "engine/render/VectorArt.h"

#include "engine/render/Renderer.h"

#include "engine/io/TempFolder.h"
#include "support/TestFifo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vistrel {
namespace {

using Rgba = std::array<uint8_t, 4>;

// A red disc filling a 10 x 10 document, half of it seen through 50 % opacity.
constexpr std::string_view RedCircle = R"(<svg xmlns="http://www.w3.org/2000/svg"
    width="10" height="10" viewBox="0 0 10 10">
  <circle cx="5" cy="5" r="5" fill="#ff0000"/>
  <rect x="0" y="0" width="10" height="2" fill="#0000ff" fill-opacity="0.5"/>
</svg>)";

TEST(VectorArtTest, RasterizesAtTheAskedSizeWithStraightAlpha)
{
    for (int side : {16, 64}) {
        SCOPED_TRACE(side);
        auto image = VectorArt::RasterizeText(RedCircle, side, side);
        ASSERT_TRUE(image) << image.ErrorMessage();
        ASSERT_EQ(image->width, side);
        ASSERT_EQ(image->height, side);
        int middle = side / 2;
        EXPECT_EQ(image->Pixel(middle, middle), (Rgba{255, 0, 0, 255}));
        // Outside the disc and under no band: clear.
        EXPECT_EQ(image->Pixel(0, side - 1)[3], 0);
        // The half-opaque blue band over empty corners keeps its own colour, not the
        // darkened one cairo stores premultiplied.
        Rgba corner = image->Pixel(0, 0);
        EXPECT_EQ(corner, (Rgba{0, 0, 255, 128}));
        // On the disc's anti-aliased edge the colour stays pure red as alpha falls.
        int edgeY = middle;
        for (int x = 0; x < middle; ++x) {
            Rgba p = image->Pixel(x, edgeY + side / 4);
            if (p[3] > 10 && p[3] < 245) {
                EXPECT_GE(p[0], 250) << "x " << x;
                EXPECT_EQ(p[1], 0);
                EXPECT_EQ(p[2], 0);
            }
        }
    }
}

TEST(VectorArtTest, MalformedDocumentsAreErrors)
{
    EXPECT_FALSE(VectorArt::RasterizeText("<svg", 10, 10));
    EXPECT_FALSE(VectorArt::RasterizeText("not svg at all", 10, 10));
    EXPECT_FALSE(VectorArt::RasterizeText(RedCircle, 0, 10));
    EXPECT_FALSE(VectorArt::RasterizeFile("/nonexistent/icon.svg", 10, 10));

    // librsvg opens the path itself, and would wait in a FIFO for a writer.
    TempFolder folder;
    vistrel::testing::TestFifo fifo(folder.Path() / "piped.svg");
    auto refused = VectorArt::RasterizeFile(fifo.Path().string(), 10, 10);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.ErrorMessage().find("is not a regular file (a FIFO)"), std::string::npos)
        << refused.ErrorMessage();
    EXPECT_FALSE(fifo.HadToRelease()) << "the art's open waited on the FIFO";
}

TEST(VectorArtTest, LoadMakesSpritesAtThePixelScaleAndSharesThem)
{
    auto renderer = Renderer::CreateOffscreen(8, 8);
    ASSERT_TRUE(renderer);
    std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "vistrel-icon.svg";
    {
        std::ofstream file(path);
        file << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">
            <rect width="40" height="20" fill="#fff"/></svg>)";
    }
    TextureCache cache(**renderer);
    VectorArt art(cache, 2.5f);

    auto own = art.Load(path.string());
    ASSERT_TRUE(own) << own.ErrorMessage();
    EXPECT_EQ(own->texture->Width(), 100);
    EXPECT_EQ(own->texture->Height(), 50);
    EXPECT_FLOAT_EQ(own->NativeSize().x, 40);
    EXPECT_FLOAT_EQ(own->NativeSize().y, 20);

    // One side given: the other follows the document's aspect ratio.
    auto wide = art.Load(path.string(), {80, 0});
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->texture->Height(), 100);

    auto again = art.Load(path.string(), {40, 20});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->texture, own->texture);
    EXPECT_EQ(cache.Count(), 2u);
    std::filesystem::remove(path);
}

} // namespace
} // namespace vistrel
