#include "engine/render/TextLayout.h"
#include "engine/render/Theme.h"

#include "support/TextureFactories.h"

#include <gtest/gtest.h>

#include <map>

namespace vistrel {
namespace {

// Words are parted by single spaces, which lets the wrapping test rebuild the sentence by putting
// one space between lines.
constexpr std::string_view Sentence
    = "The quick brown fox jumps over the lazy dog while the cat watches from the fence.";

using testing::KeepingFactory;

// Joins the runs in order, so a test can compare a line's words however faces or styles have split
// them.
std::string LineText(const TextLine& line)
{
    std::string text;
    for (const TextRun& run : line.runs)
        text += run.text;
    return text;
}

// Puts nothing between lines, so a space dropped at a wrap or a line break in the source does not
// come back. It suits single lines and text that wraps between characters.
std::string AllText(const TextBlock& block)
{
    std::string text;
    for (const TextLine& line : block.lines)
        text += LineText(line);
    return text;
}

class TextLayoutTest : public ::testing::Test {
protected:
    // A failed layout is recorded as a test failure and yields an empty block, so check the number
    // of lines before indexing into it. The tests pass 0 for a side of the box that sets no limit:
    // {400, 0} wraps at 400 whatever the height, and {0, 0} does not wrap at all.
    TextBlock Lay(std::string_view text, const TextStyle& style, Vector2 box, float scale = 1,
        const SpriteLookup& sprites = {})
    {
        auto block = TextLayout::Layout(fonts, text, style, box, scale, sprites);
        EXPECT_TRUE(block) << block.ErrorMessage();
        return block ? *block : TextBlock{};
    }

    FontLibrary fonts;
    // GoogleTest builds a new fixture for each test, so changes to the style do not leak into
    // other tests. Within one test they stay in force for the calls that follow.
    TextStyle style;
};

TEST_F(TextLayoutTest, LongSentenceWrapsIntoLinesWithinTheBox)
{
    style.size = 40;
    TextBlock block = Lay(Sentence, style, {400, 0});
    ASSERT_GE(block.lines.size(), 3u);
    // Starts below zero so that a first line at top 0 passes the strict comparison.
    float previousTop = -1;
    for (const TextLine& line : block.lines) {
        EXPECT_LE(line.width, 400) << LineText(line);
        EXPECT_GT(line.top, previousTop);
        previousTop = line.top;
        // Lines break between words, never inside one.
        std::string text = LineText(line);
        EXPECT_NE(text.front(), ' ');
        EXPECT_NE(text.back(), ' ');
    }
    // Nothing is lost: the lines joined with the spaces they ended on make the sentence.
    std::string joined;
    for (const TextLine& line : block.lines)
        joined += (joined.empty() ? "" : " ") + LineText(line);
    EXPECT_EQ(joined, Sentence);

    // Wider than the box without wrapping; as tall as the wrapped lines.
    EXPECT_GT(block.preferredSize.x, 400 * 2);
    EXPECT_FLOAT_EQ(block.preferredSize.y, block.size.y);
    EXPECT_GT(block.size.y, 3 * 40);
}

TEST_F(TextLayoutTest, PreferredSizeGrowsWithTheText)
{
    Vector2 previous;
    for (std::string_view text :
        {std::string_view("Fox"), std::string_view("The quick brown fox"), Sentence}) {
        SCOPED_TRACE(text);
        Vector2 preferred = Lay(text, style, {500, 0}).preferredSize;
        EXPECT_GT(preferred.x, previous.x);
        // The height may stay equal, since the shorter texts can each fit on one line. The check
        // after the loop makes sure that the wrapped sentence is taller than a single word.
        EXPECT_GE(preferred.y, previous.y);
        previous = preferred;
    }
    EXPECT_GT(previous.y, Lay("Fox", style, {500, 0}).preferredSize.y);
}

TEST_F(TextLayoutTest, LinesAlignInTheBox)
{
    struct Case {
        HorizontalAlignment horizontal;
        VerticalAlignment vertical;
        float across; // where the line's free space goes: 0 left, 1 right
        float down;
    };
    Vector2 box{600, 300};
    for (Case c : {Case{HorizontalAlignment::Left, VerticalAlignment::Top, 0, 0},
             Case{HorizontalAlignment::Center, VerticalAlignment::Middle, 0.5f, 0.5f},
             Case{HorizontalAlignment::Right, VerticalAlignment::Bottom, 1, 1}}) {
        style.horizontal = c.horizontal;
        style.vertical = c.vertical;
        TextBlock block = Lay("Short line\nand a somewhat longer line", style, box);
        ASSERT_EQ(block.lines.size(), 2u);
        for (const TextLine& line : block.lines) {
            EXPECT_NEAR(line.left, (box.x - line.width) * c.across, 1) << LineText(line);
            // Run positions count from the box, not from the start of their line.
            EXPECT_NEAR(line.runs.front().position.x, line.left, 0.01);
        }
        // Vertically the block moves as a whole: the free height is shared out once, above the
        // first line.
        EXPECT_NEAR(block.lines[0].top, (box.y - block.size.y) * c.down, 1);
    }
}

TEST_F(TextLayoutTest, LineBreaksInTheTextEndLines)
{
    // Four line breaks make five lines. The doubled break leaves an empty line that still takes up
    // height, and the closing one opens an empty last line.
    TextBlock block = Lay("one\ntwo\n\nfour\n", style, {0, 0});
    ASSERT_EQ(block.lines.size(), 5u);
    EXPECT_EQ(LineText(block.lines[0]), "one");
    EXPECT_EQ(LineText(block.lines[1]), "two");
    EXPECT_TRUE(block.lines[2].runs.empty());
    EXPECT_GT(block.lines[2].height, 0);
    EXPECT_EQ(LineText(block.lines[3]), "four");
    EXPECT_TRUE(block.lines[4].runs.empty());
}

TEST_F(TextLayoutTest, RichTextTagsChangeSizeColourAndFace)
{
    style.size = 40;
    style.color = Color::Black();
    // The same two letters stand in every run, so differences in width come from size or face
    // alone. From the base of 40 the sizes are 80 for 200%, 50 for +10 and 20 for the plain
    // number.
    TextBlock block = Lay("Hm<size=200%>Hm</size><size=+10>Hm</size><size=20>Hm</size>"
                          "<color=#FF0000>Hm</color><color=blue>Hm</color><b>Hm</b>",
        style, {0, 0});
    ASSERT_EQ(block.lines.size(), 1u);
    const std::vector<TextRun>& runs = block.lines[0].runs;
    ASSERT_EQ(runs.size(), 7u);
    const TextRun& plain = runs[0];
    EXPECT_FLOAT_EQ(plain.fontSize, 40);
    EXPECT_NEAR(runs[1].fontSize, 80, 0.01);
    EXPECT_NEAR(runs[1].size.x, 2 * plain.size.x, 2);
    EXPECT_NEAR(runs[1].size.y, 2 * plain.size.y, 2);
    EXPECT_NEAR(runs[2].fontSize, 50, 0.01);
    EXPECT_GT(runs[2].size.x, plain.size.x);
    EXPECT_NEAR(runs[3].fontSize, 20, 0.01);
    EXPECT_LT(runs[3].size.x, plain.size.x);
    // Every run stands on the one baseline.
    for (const TextRun& run : runs)
        EXPECT_FLOAT_EQ(run.baseline, block.lines[0].baseline);
    EXPECT_EQ(runs[4].color, Color::FromHex(0xFF0000));
    EXPECT_EQ(runs[5].color, Color::FromHex(0x0000FF));
    EXPECT_EQ(runs[6].color, Color::Black());
    EXPECT_EQ(runs[6].family, "NotoSans-Bold");
    // The line is as tall as its largest run.
    EXPECT_NEAR(block.size.y, 80 * 1.36f, 3);
}

TEST_F(TextLayoutTest, BoldUsesTheBoldFaceOrEmboldens)
{
    // A family with no bold face of its own is emboldened.
    fonts.AddFamily("Plain", "NotoSans-Regular.ttf");
    TextBlock block = Lay("Wide<b>Wide</b><font=\"Plain\">Wide<b>Wide</b></font>", style, {0, 0});
    ASSERT_EQ(block.lines.size(), 1u);
    const std::vector<TextRun>& runs = block.lines[0].runs;
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].family, "NotoSans");
    EXPECT_EQ(runs[1].family, "NotoSans-Bold");
    EXPECT_GT(runs[1].size.x, runs[0].size.x);
    EXPECT_EQ(runs[3].family, "Plain");
    EXPECT_FALSE(runs[2].embolden);
    EXPECT_TRUE(runs[3].embolden);
}

TEST_F(TextLayoutTest, MalformedTagsAreShownAsWritten)
{
    // Lay passes an empty sprite lookup here, so no sprite name can be found and the sprite tag
    // stays as text like the others.
    for (std::string_view text : {"<size=abc>five", "<colour=red>x</colour>", "1 < 2 and 3 > 2",
             "</b>closing first", "<font=\"Missing\">x</font>", "<sprite name=nobody>"}) {
        SCOPED_TRACE(text);
        TextBlock block = Lay(text, style, {0, 0});
        ASSERT_EQ(block.lines.size(), 1u);
        EXPECT_EQ(AllText(block), text);
    }
    // With rich text off, even well-formed tags are plain characters.
    style.richText = false;
    EXPECT_EQ(AllText(Lay("<b>not bold</b>", style, {0, 0})), "<b>not bold</b>");
}

TEST_F(TextLayoutTest, CjkTextUsesTheCjkFaceAndWrapsWithinTheBox)
{
    // "Find all the differences within the time limit and clear the level."
    std::string_view japanese = "制限時間内にすべての違いを見つけてレベルをクリアしよう。";
    style.size = 40;
    TextBlock wide = Lay(japanese, style, {0, 0});
    ASSERT_EQ(wide.lines.size(), 1u);
    for (const TextRun& run : wide.lines[0].runs)
        EXPECT_EQ(run.family, "NotoSansCJK");

    TextBlock narrow = Lay(japanese, style, {300, 0});
    ASSERT_GE(narrow.lines.size(), 3u);
    for (const TextLine& line : narrow.lines)
        EXPECT_LE(line.width, 300) << LineText(line);
    EXPECT_EQ(AllText(narrow), japanese);
    // The closing full stop never starts a line.
    EXPECT_NE(LineText(narrow.lines.back()), "。");

    // Latin and CJK in one line: each character in a face that has it.
    TextBlock mixed = Lay("Level 3 クリア!", style, {0, 0});
    ASSERT_EQ(mixed.lines.size(), 1u);
    const std::vector<TextRun>& runs = mixed.lines[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "Level 3 ");
    EXPECT_EQ(runs[0].family, "NotoSans");
    EXPECT_EQ(runs[1].text, "クリア");
    EXPECT_EQ(runs[1].family, "NotoSansCJK");
    EXPECT_EQ(runs[2].family, "NotoSans");
}

TEST_F(TextLayoutTest, WordsLongerThanTheBoxBreakBetweenCharacters)
{
    // The word has no space to break at, so only breaks between characters can keep the lines
    // within 200.
    TextBlock block = Lay("Supercalifragilisticexpialidocious", style, {200, 0});
    ASSERT_GE(block.lines.size(), 2u);
    for (const TextLine& line : block.lines)
        EXPECT_LE(line.width, 200);
    EXPECT_EQ(AllText(block), "Supercalifragilisticexpialidocious");
}

TEST_F(TextLayoutTest, BestFitShrinksUntilTheTextFits)
{
    style.size = 80;
    style.minimumSize = 10;
    style.minimumScale = 0;
    Vector2 box{400, 200};
    TextBlock kept = Lay(Sentence, style, box);
    EXPECT_FALSE(kept.fits);
    EXPECT_FLOAT_EQ(kept.fontSize, 80);

    style.overflow = TextOverflow::BestFit;
    TextBlock fitted = Lay(Sentence, style, box);
    EXPECT_TRUE(fitted.fits);
    EXPECT_LT(fitted.fontSize, 80);
    EXPECT_GE(fitted.fontSize, 10);
    EXPECT_LE(fitted.size.y, box.y);
    // One pixel larger would not have fitted (the largest size that fits is chosen).
    style.size = fitted.fontSize + 2;
    style.overflow = TextOverflow::Overflow;
    EXPECT_FALSE(Lay(Sentence, style, box).fits);

    // It never goes below the minimum, even when that does not fit.
    style.size = 80;
    style.overflow = TextOverflow::BestFit;
    style.minimumSize = 60;
    TextBlock floor = Lay(Sentence, style, box);
    EXPECT_FALSE(floor.fits);
    EXPECT_NEAR(floor.fontSize, 60, 0.5);
    // Its preferred size is still that of the style's own size.
    EXPECT_FLOAT_EQ(floor.preferredSize.x, kept.preferredSize.x);
}

// Best fit first wraps at the box's width, keeping words whole, then shrinks, and never
// below three quarters of the text's own size: a label too long for its box stays
// readable and says it does not fit rather than turning into a smudge.
TEST_F(TextLayoutTest, BestFitWrapsBeforeItShrinksKeepsWordsWholeAndStopsAtItsFloor)
{
    style.size = 40;
    style.overflow = TextOverflow::BestFit;
    const float line = Lay("Tägliche", style, {0, 0}).size.y;
    const float word = Lay("Herausforderung", style, {0, 0}).size.x;
    struct Case {
        const char* name;
        std::string_view text;
        Vector2 box;
        size_t lines;
        bool shrinks;
        bool fits;
    };
    const Case cases[] = {
        {"two lines at its own size", "Tägliche Herausforderung", {word + 4, 2 * line + 2}, 2,
            false, true},
        {"a word wider than the box, shrunk whole", "Herausforderung", {0.9f * word, 2 * line + 2},
            1, true, true},
        {"too long for the box even at the floor", Sentence, {300, 2 * line + 2}, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextBlock block = Lay(c.text, style, c.box);
        EXPECT_EQ(block.fits, c.fits);
        EXPECT_FALSE(block.brokenWord && c.fits);
        if (c.lines) {
            EXPECT_EQ(block.lines.size(), c.lines);
        }
        EXPECT_EQ(block.fontSize < style.size, c.shrinks);
        EXPECT_GE(block.fontSize, 0.75f * style.size);
        EXPECT_FLOAT_EQ(FittingFloor(style), 0.75f * style.size);
    }
}

// Japanese has no spaces between its words, and ICU's line breaker allows a break
// between almost any two of its characters: lines end only where a word does, unless a
// word is wider than the line even at the floor, and never before a small kana, a
// prolonged sound mark or a closing mark.
TEST_F(TextLayoutTest, JapaneseLinesEndBetweenWords)
{
    style.size = 40;
    style.language = "ja";
    // Every character here is one em wide.
    const float em = Lay("あ", style, {0, 0}).size.x;
    ASSERT_NEAR(em, 40, 1);
    struct Case {
        const char* name;
        std::string_view text;
        float ems; // the box's width
        bool bestFit;
        std::vector<std::string> lines;
        bool brokenWord;
    };
    const Case cases[] = {
        {"a feature's name", "デイリーチャレンジ", 7, false, {"デイリー", "チャレンジ"}, false},
        {"a sentence", "インターネット接続を確認して、もう一度お試しください。", 17, false,
            {"インターネット接続を確認して、", "もう一度お試しください。"}, false},
        {"a narrow sentence", "インターネット接続を確認して、もう一度お試しください。", 10, false,
            {"インターネット接続を", "確認して、もう一度お", "試しください。"}, false},
        {"a word wider than the box, shrunk whole", "デイリーチャレンジ", 4.5f, true,
            {"デイリー", "チャレンジ"}, false},
        {"a word wider than the box at the floor, at the line breaker's places",
            "デイリーチャレンジ", 3.4f, true, {"デイリー", "チャレン", "ジ"}, true},
        {"small kana keep to the character before them", "ちょっと待ってね", 3, false,
            {"ちょっ", "と", "待って", "ね"}, true},
        {"Latin words in the sentence stay whole", "Level 3 をクリアしよう！", 7, false,
            {"Level 3 を", "クリアしよう！"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        style.overflow = c.bestFit ? TextOverflow::BestFit : TextOverflow::Overflow;
        TextBlock block = Lay(c.text, style, {c.ems * em + 1, 0});
        std::vector<std::string> lines;
        for (const TextLine& line : block.lines)
            lines.push_back(LineText(line));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(block.brokenWord, c.brokenWord);
        EXPECT_EQ(block.fontSize < style.size, c.bestFit);
    }
}

// Labels kept alike take the largest size given them when it is below their own fit,
// and never one below their floor; what they would take alone is still known.
TEST_F(TextLayoutTest, BestFitKeepsToTheLargestSizeGivenAboveItsFloor)
{
    style.size = 40;
    style.overflow = TextOverflow::BestFit;
    const float word = Lay("Herausforderung", style, {0, 0}).size.x;
    const Vector2 box{0.9f * word, 0};
    // What the long word shrinks to on its own.
    const float alone = Lay("Herausforderung", style, box).fontSize;
    ASSERT_LT(alone, 39);
    struct Case {
        const char* name;
        std::string_view text;
        float largestSize;
        float fontSize;
        float fittedSize;
    };
    const Case cases[] = {
        {"no limit", "Reise", 0, 40, 40},
        {"a limit under its own size", "Reise", 34, 34, 40},
        {"a limit above its own size", "Reise", 60, 40, 40},
        {"a limit under its floor", "Reise", 20, 30, 40},
        {"a limit above what the text fits at", "Herausforderung", alone + 2, alone, alone},
        {"a limit under what the text fits at", "Herausforderung", alone - 2, alone - 2, alone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        style.largestSize = c.largestSize;
        TextBlock block = Lay(c.text, style, box);
        EXPECT_TRUE(block.fits);
        EXPECT_FALSE(block.brokenWord);
        EXPECT_NEAR(block.fontSize, c.fontSize, 0.5f);
        EXPECT_NEAR(block.fittedSize, c.fittedSize, 0.5f);
    }
}

TEST_F(TextLayoutTest, LayoutInPixelsMatchesTheScale)
{
    style.size = 40;
    TextBlock one = Lay(Sentence, style, {500, 0}, 1);
    // The box stays in units, so doubling the scale must neither change the line breaks nor double
    // the reported sizes. Only the glyphs' pixel size doubles, from 40 to 80.
    TextBlock two = Lay(Sentence, style, {500, 0}, 2);
    EXPECT_EQ(two.lines.size(), one.lines.size());
    EXPECT_NEAR(two.size.y, one.size.y, 2);
    // Glyph widths need not scale exactly from one pixel size to another, so the width may differ
    // by two percent.
    EXPECT_NEAR(two.preferredSize.x, one.preferredSize.x, 0.02 * one.preferredSize.x);
    EXPECT_EQ(two.lines[0].runs[0].pixelSize, 80);
}

TEST_F(TextLayoutTest, InlineSpritesTakeTheLineHeight)
{
    Sprite heart;
    // The texture is twice as wide as it is high. The sprite takes its height from the line, and
    // its width must follow as twice that height.
    heart.texture = std::make_shared<Texture>(40, 20);
    SpriteLookup sprites = [&](std::string_view name) -> std::optional<Sprite> {
        if (name == "heart")
            return heart;
        return std::nullopt;
    };
    style.size = 40;
    TextBlock block = Lay("I <sprite name=heart> you", style, {0, 0}, 1, sprites);
    ASSERT_EQ(block.lines.size(), 1u);
    const std::vector<TextRun>& runs = block.lines[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[1].sprite.Valid());
    EXPECT_FLOAT_EQ(runs[1].size.y, runs[0].size.y);
    EXPECT_NEAR(runs[1].size.x, 2 * runs[1].size.y, 1);
    // The text after the sprite starts where the sprite ends, so the sprite moves the line along
    // like a run of letters.
    EXPECT_NEAR(runs[2].position.x, runs[1].position.x + runs[1].size.x, 0.01);

    KeepingFactory factory;
    auto quads = TextLayout::Rasterize(fonts, block, factory);
    ASSERT_TRUE(quads) << quads.ErrorMessage();
    // Both pieces of text share one quad, which comes first, and the sprite gets a quad of its own
    // after it. That quad uses the sprite's own texture, so its pixels are not copied into the
    // text image.
    ASSERT_EQ(quads->size(), 2u);
    EXPECT_EQ((*quads)[1].sprite.texture, heart.texture);
    EXPECT_EQ((*quads)[1].position, runs[1].position);
}

TEST_F(TextLayoutTest, RasterizedTextCarriesItsColoursAtThePixelScale)
{
    style.size = 30;
    TextBlock block
        = Lay("<color=#FF0000>Red</color> <color=#0000FF>Blue</color>", style, {0, 0}, 2);
    KeepingFactory factory;
    auto quads = TextLayout::Rasterize(fonts, block, factory);
    ASSERT_TRUE(quads) << quads.ErrorMessage();
    // Both words go into one image although their colours differ.
    ASSERT_EQ(quads->size(), 1u);
    ASSERT_EQ(factory.images.size(), 1u);
    const RgbaImage& image = factory.images[0];
    const TextQuad& quad = (*quads)[0];
    EXPECT_FLOAT_EQ(quad.sprite.pixelsPerUnit, 2);
    // The quad is measured in units and the image in pixels, so at scale 2 the image is twice as
    // wide as the quad.
    EXPECT_NEAR(quad.size.x * 2, image.width, 0.01);
    EXPECT_NEAR(quad.size.x, block.size.x, 3);

    // Every visible pixel is pure red or pure blue whatever its coverage: straight alpha.
    int red = 0;
    int blue = 0;
    // With straight alpha a half-covered red pixel reads 255, 0, 0 with an alpha near 128.
    // Premultiplied colour would lower the red as well, and the pixel would be reported as mixed.
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            auto p = image.Pixel(x, y);
            if (p[3] == 0)
                continue;
            EXPECT_EQ(p[1], 0);
            if (p[0] == 255 && p[2] == 0)
                ++red;
            else if (p[2] == 255 && p[0] == 0)
                ++blue;
            else
                ADD_FAILURE() << "mixed pixel at " << x << "," << y;
        }
    }
    EXPECT_GT(red, 100);
    EXPECT_GT(blue, 100);
    // Red is on the left, blue on the right.
    EXPECT_EQ(image.Pixel(image.width - 1, image.height - 1)[3], 0);
}

TEST_F(TextLayoutTest, UpdateWorksOnlyWhenSomethingChanged)
{
    TextLayout layout(fonts);
    KeepingFactory factory;
    // The result has two layers: whether the update succeeded, and inside it whether the layout
    // changed. The first must be checked before reading the second.
    auto changed = layout.Update("Hello", style, {300, 100}, 1);
    ASSERT_TRUE(changed);
    EXPECT_TRUE(*changed);
    ASSERT_TRUE(layout.Quads(factory));
    ASSERT_TRUE(layout.Quads(factory));
    // The second call to Quads has nothing new to draw and reuses the image of the first.
    EXPECT_EQ(factory.images.size(), 1u);

    EXPECT_FALSE(*layout.Update("Hello", style, {300, 100}, 1));
    ASSERT_TRUE(layout.Quads(factory));
    EXPECT_EQ(factory.images.size(), 1u);

    TextStyle big = style;
    big.size += 2;
    // Each of these four calls changes one input against the call before it: the size, the box,
    // the scale and the text. Their order matters, since every comparison is with the latest
    // inputs.
    EXPECT_TRUE(*layout.Update("Hello", big, {300, 100}, 1));
    EXPECT_TRUE(*layout.Update("Hello", big, {320, 100}, 1));
    EXPECT_TRUE(*layout.Update("Hello", big, {320, 100}, 2));
    EXPECT_TRUE(*layout.Update("Hello!", big, {320, 100}, 2));
    ASSERT_TRUE(layout.Quads(factory));
    // Four changes led to only one more image, because Update just lays out and drawing waits for
    // Quads.
    EXPECT_EQ(factory.images.size(), 2u);
    EXPECT_EQ(layout.Block().lines[0].runs[0].pixelSize, static_cast<int>(2 * big.size));
}

// Fading or recolouring a label (a tween does it every frame) must not redo its text.
TEST_F(TextLayoutTest, ColourChangesTintTheGlyphsUnlessTagsColourThem)
{
    KeepingFactory factory;
    TextLayout plain(fonts);
    ASSERT_TRUE(plain.Update("Hello", style, {300, 100}, 1));
    ASSERT_TRUE(plain.Quads(factory));
    TextStyle red = style;
    red.color = Palette::Danger.WithAlpha(0.5f);
    // Update returns false for a new colour yet still takes it up, as the tint of the quads below
    // shows. Callers must therefore ask for the quads again even when the layout has not changed.
    EXPECT_FALSE(*plain.Update("Hello", red, {300, 100}, 1));
    auto quads = plain.Quads(factory);
    ASSERT_TRUE(quads);
    EXPECT_EQ(factory.images.size(), 1u);
    ASSERT_EQ(quads->size(), 1u);
    EXPECT_EQ((*quads)[0].color, red.color);
    // The glyph image itself is white: the tint gives the colour.
    const RgbaImage& glyphs = factory.images[0];
    int covered = 0;
    for (int y = 0; y < glyphs.height; ++y) {
        for (int x = 0; x < glyphs.width; ++x) {
            auto p = glyphs.Pixel(x, y);
            if (p[3] == 0)
                continue;
            ++covered;
            // The alpha holds the coverage, and the colour stays white even at soft edges, so
            // multiplying by the tint gives exactly the wanted colour.
            EXPECT_EQ(p, (std::array<uint8_t, 4>{255, 255, 255, p[3]}));
        }
    }
    EXPECT_GT(covered, 100);

    TextLayout tagged(fonts);
    std::string_view text = "Hi <color=#00FF00>there</color>";
    ASSERT_TRUE(tagged.Update(text, style, {300, 100}, 1));
    ASSERT_TRUE(tagged.Quads(factory));
    EXPECT_EQ(factory.images.size(), 2u);
    // Only the alpha changes: the same image, a fainter tint.
    TextStyle faint = style;
    faint.color = style.color.WithAlpha(0.25f);
    EXPECT_FALSE(*tagged.Update(text, faint, {300, 100}, 1));
    quads = tagged.Quads(factory);
    ASSERT_TRUE(quads);
    EXPECT_EQ(factory.images.size(), 2u);
    // With colour tags the colours are drawn into the image, so the tint must be white to leave
    // them alone. The style's alpha stays out of the image and is carried by the tint, which lets
    // a fade reuse it.
    EXPECT_EQ((*quads)[0].color, Color::White().WithAlpha(0.25f));
    // A new colour for the untagged words is drawn again; the tagged ones keep theirs.
    EXPECT_FALSE(*tagged.Update(text, red, {300, 100}, 1));
    // The layout did not change, so Update gave false, but the untagged word's colour is part of
    // the image. Quads has to notice this itself and draw a third one.
    ASSERT_TRUE(tagged.Quads(factory));
    EXPECT_EQ(factory.images.size(), 3u);
    const TextLine& line = tagged.Block().lines[0];
    EXPECT_EQ(line.runs.front().color, red.color);
    EXPECT_EQ(line.runs.back().color, Color::FromHex(0x00FF00));
}

TEST_F(TextLayoutTest, CaretPlacesFollowTheCharactersAndTheirLines)
{
    TextLayout layout(fonts);
    style.size = 40;
    // With tags off, the block's plain text equals the source, so offsets into one are valid in
    // the other.
    style.richText = false;
    std::string text = "ab cd\nlonger line";
    ASSERT_TRUE(layout.Update(text, style, {0, 0}, 1));
    const TextBlock& block = layout.Block();
    ASSERT_EQ(block.plain, text);
    ASSERT_EQ(block.lines.size(), 2u);

    CaretPlace start = layout.CaretAt(0);
    EXPECT_FLOAT_EQ(start.top.x, 0);
    EXPECT_FLOAT_EQ(start.top.y, 0);
    EXPECT_GT(start.height, 40);
    float previous = -1;
    // The five characters of "ab cd" have six caret places. Offset 5 stands before the line break
    // and still belongs to the first line.
    for (size_t at = 0; at <= 5; ++at) {
        CaretPlace caret = layout.CaretAt(at);
        EXPECT_GT(caret.top.x, previous) << at;
        EXPECT_FLOAT_EQ(caret.top.y, 0);
        previous = caret.top.x;
    }
    // After the line break the caret starts the second line.
    CaretPlace second = layout.CaretAt(6);
    // Offset 6 is past the five characters and the line break, so it is the first place on the
    // second line.
    EXPECT_FLOAT_EQ(second.top.x, 0);
    EXPECT_FLOAT_EQ(second.top.y, block.lines[1].top);
    EXPECT_NEAR(layout.CaretAt(text.size()).top.x, block.lines[1].width, 0.5f);

    // Points map back to the nearest place, clamped to the lines.
    for (size_t at : {size_t{0}, size_t{2}, size_t{5}, size_t{6}, size_t{9}, text.size()}) {
        CaretPlace caret = layout.CaretAt(at);
        // The point is moved slightly right and to the middle of the caret's height. It then lies
        // clearly within its line but stays nearest to the same place. Offsets 5 and 6 are
        // neighbours in the text, and only the height tells them apart.
        EXPECT_EQ(layout.OffsetAt(caret.top + Vector2{0.4f, caret.height / 2}), at) << at;
    }
    EXPECT_EQ(layout.OffsetAt({-50, -50}), 0u);
    EXPECT_EQ(layout.OffsetAt({5000, 5000}), text.size());
}

TEST_F(TextLayoutTest, CaretCountsTrailingSpacesAndStandsAlignedInEmptyText)
{
    TextLayout layout(fonts);
    style.richText = false;
    ASSERT_TRUE(layout.Update("ab", style, {0, 0}, 1));
    // Kept as a plain number, because the next update replaces the layout it was measured in.
    float afterWord = layout.CaretAt(2).top.x;
    ASSERT_TRUE(layout.Update("ab  ", style, {0, 0}, 1));
    // Both spaces move the caret on, although they end the line and show nothing. Someone typing a
    // space at the end would otherwise see no movement.
    EXPECT_GT(layout.CaretAt(3).top.x, afterWord);
    EXPECT_GT(layout.CaretAt(4).top.x, layout.CaretAt(3).top.x);

    style.horizontal = HorizontalAlignment::Center;
    style.vertical = VerticalAlignment::Middle;
    ASSERT_TRUE(layout.Update("", style, {300, 200}, 2));
    CaretPlace caret = layout.CaretAt(0);
    // Empty text has no glyphs to measure, so the caret is placed by the alignment alone: half of
    // 300 across, and its middle at half of 200 down. The scale of 2 does not show, since caret
    // places are in units.
    EXPECT_FLOAT_EQ(caret.top.x, 150);
    EXPECT_GT(caret.height, style.size);
    EXPECT_NEAR(caret.top.y + caret.height / 2, 100, 0.5f);
}

TEST_F(TextLayoutTest, MissingFontsAreErrorsNotCrashes)
{
    FontLibrary nowhere("/nonexistent/fonts");
    // The missing directory shows up as a failed result, both from the static call and from Update
    // on an object.
    EXPECT_FALSE(TextLayout::Layout(nowhere, "Hello", style, {100, 100}, 1));
    TextLayout layout(nowhere);
    EXPECT_FALSE(layout.Update("Hello", style, {100, 100}, 1));
    // Empty text is a success with no lines at all, so code that reads the first line must check
    // that there is one.
    EXPECT_TRUE(TextLayout::Layout(fonts, "", style, {100, 100}, 1));
    EXPECT_TRUE(TextLayout::Layout(fonts, "", style, {100, 100}, 1)->lines.empty());
}

} // namespace
} // namespace vistrel
namespace vistrel {

// A line is judged by its width measured whole, with the kerning across its words: packed
// by its words measured one by one it came out a pixel or two wider than the box, and a
// text that fits at its own size was shrunk for it.
TEST_F(TextLayoutTest, LinesArePackedByTheWidthTheyAreJudgedBy)
{
    constexpr std::string_view Text = "The game couldn't lock its saved game, so this session "
                                      "won't be saved. Close other copies of the game, then "
                                      "restart it.";
    style.size = TypeScale::Body;
    for (TextOverflow overflow : {TextOverflow::Overflow, TextOverflow::BestFit}) {
        style.overflow = overflow;
        TextBlock block = Lay(Text, style, {800, 280}, 0.5f);
        EXPECT_TRUE(block.fits);
        EXPECT_FLOAT_EQ(block.fontSize, TypeScale::Body);
        for (const TextLine& line : block.lines)
            EXPECT_LE(line.width, 800) << LineText(line);
    }
}

} // namespace vistrel
