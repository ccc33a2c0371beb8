/*
 * Checks how FontLibrary turns a family name, size and boldness into an open SDL_ttf font, against
 * the real font files in its default directory. Requests come back as results that hold either a
 * font or an error message, and OpenFontCount shows whether a request reused a font or opened
 * another. Each test makes its own library, so those counts start at zero.
 */
#include "engine/render/FontLibrary.h"

#include "engine/io/TempFolder.h"
#include "support/TestFifo.h"

#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace vistrel {
namespace {

TEST(FontLibraryTest, TheBuildCopiesTheGamesFontsIntoItsAssets)
{
    for (const char* file :
        {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "NotoSansCJK-Regular.ttc"})
        EXPECT_TRUE(
            std::filesystem::exists(std::filesystem::path(FontLibrary::DefaultDirectory()) / file))
            << file;
}

TEST(FontLibraryTest, FontsOpenOncePerFamilySizeAndBoldness)
{
    FontLibrary fonts;
    auto regular = fonts.Font("NotoSans", 32);
    ASSERT_TRUE(regular) << regular.ErrorMessage();
    // Asking again gives the same pointer. The new size and the bold face each open one more font,
    // which makes three.
    EXPECT_EQ(*fonts.Font("NotoSans", 32), *regular);
    EXPECT_NE(*fonts.Font("NotoSans", 33), *regular);
    EXPECT_NE(*fonts.Font("NotoSans", 32, true), *regular);
    EXPECT_EQ(fonts.OpenFontCount(), 3u);
    // The CJK collection's face covers kana that the Latin face lacks.
    auto cjk = fonts.Font("NotoSansCJK", 32);
    ASSERT_TRUE(cjk) << cjk.ErrorMessage();
    EXPECT_TRUE(TTF_GlyphIsProvided32(*cjk, U'ク'));
    EXPECT_FALSE(TTF_GlyphIsProvided32(*regular, U'ク'));
    // SDL_ttf gives the descent as a negative number, so subtracting it adds the depth below the
    // baseline.
    EXPECT_EQ(TTF_FontHeight(*regular), TTF_FontAscent(*regular) - TTF_FontDescent(*regular));
}

TEST(FontLibraryTest, FamiliesKnowTheirBoldFaceAndFallback)
{
    FontLibrary fonts;
    EXPECT_TRUE(fonts.HasFamily("NotoSans-Bold"));
    EXPECT_FALSE(fonts.HasFamily("Comic"));
    EXPECT_EQ(fonts.BoldFamilyOf("NotoSans"), "NotoSans-Bold");
    EXPECT_EQ(fonts.BoldFamilyOf("NotoSansCJK"), "NotoSansCJK-Bold");
    EXPECT_EQ(fonts.FallbackFamily(), "NotoSansCJK");
}

TEST(FontLibraryTest, AliasesNameAnotherFamilyAndShareItsFonts)
{
    FontLibrary fonts;
    fonts.AddAlias("Jost/Jost Bold", "NotoSans-Bold");
    // An alias to an unknown family is accepted here, but HasFamily looks through it to the target
    // and says no.
    fonts.AddAlias("Nowhere", "Missing");
    EXPECT_TRUE(fonts.HasFamily("Jost/Jost Bold"));
    EXPECT_FALSE(fonts.HasFamily("Nowhere"));
    EXPECT_EQ(fonts.BoldFamilyOf("Jost/Jost Bold"), "NotoSans-Bold");
    auto aliased = fonts.Font("Jost/Jost Bold", 30);
    auto bold = fonts.Font("NotoSans-Bold", 30);
    ASSERT_TRUE(aliased && bold);
    EXPECT_EQ(*aliased, *bold);
    EXPECT_EQ(fonts.OpenFontCount(), 1u);
}

TEST(FontLibraryTest, BadRequestsAreErrors)
{
    FontLibrary fonts;
    EXPECT_FALSE(fonts.Font("Comic", 32));
    EXPECT_FALSE(fonts.Font("NotoSans", 0));
    EXPECT_FALSE(fonts.Font("NotoSans", 100000));
    // Adding a family does not report the missing file; the error comes when a font is asked for,
    // and it names the file.
    fonts.AddFamily("Broken", "missing.ttf");
    auto broken = fonts.Font("Broken", 20);
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.ErrorMessage().find("missing.ttf"), std::string::npos);

    // SDL_ttf opens the path itself, and would wait in a FIFO for a writer.
    TempFolder folder;
    // Declared after the folder, so it is destroyed first, while the folder that holds it still
    // exists.
    vistrel::testing::TestFifo fifo(folder.Path() / "piped.ttf");
    FontLibrary piped(folder.Path().string());
    piped.AddFamily("Piped", "piped.ttf");
    auto refused = piped.Font("Piped", 20);
    ASSERT_FALSE(refused);
    EXPECT_NE(
        refused.ErrorMessage().find("piped.ttf is not a regular file (a FIFO)"), std::string::npos)
        << refused.ErrorMessage();
    EXPECT_FALSE(fifo.HadToRelease()) << "the font's open waited on the FIFO";
}

} // namespace
} // namespace vistrel
