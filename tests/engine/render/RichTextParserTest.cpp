/*
 * Feeds markup strings to a parser and checks the spans of text, style and sprite it returns. The
 * fixture's parser asks two predicates which font and sprite names exist, and its base span gives
 * the style that holds outside any tag. Cases therefore vary only the markup, and expected numbers
 * follow from the base size of 40. Markup the parser cannot use must come back as literal text, so
 * several tests compare the joined text with the input.
 */
#include "engine/render/RichTextParser.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

class RichTextParserTest : public ::testing::Test {
protected:
    // The first predicate answers for fonts and the second for sprites. Each accepts a single
    // name, which makes names such as "Nope" or "nothing" unknown in the tests below.
    RichTextParser parser{[](std::string_view name) { return name == "NotoSans-Bold"; },
        [](std::string_view name) { return name == "heart"; }};
    RichTextSpan base{"", "NotoSans", 40, Color::Black(), false, ""};

    std::vector<RichTextSpan> Parse(std::string_view markup) { return parser.Parse(markup, base); }
};

TEST_F(RichTextParserTest, SizeTagsAreAbsoluteOrRelativeToTheEnclosingSize)
{
    struct Case {
        std::string_view markup;
        float size;
    };
    // A percentage or signed number works on the enclosing size: 175% of 40 is 70, and +5 gives
    // 45. The nested case tells the enclosing size from the base: 200% makes 80 and 50% of that is
    // 40, where half the base would be 20.
    for (Case c : {Case{"<size=175%>x</size>", 70}, Case{"<size=+5>x</size>", 45},
             Case{"<size=-10>x</size>", 30}, Case{"<size=24>x</size>", 24},
             Case{"<size=\"50%\">x</size>", 20}, Case{"<size=200%><size=50%>x</size></size>", 40},
             Case{"<SIZE=12>x</SIZE>", 12}}) {
        SCOPED_TRACE(c.markup);
        auto spans = Parse(c.markup);
        ASSERT_EQ(spans.size(), 1u);
        EXPECT_EQ(spans[0].text, "x");
        EXPECT_FLOAT_EQ(spans[0].size, c.size);
    }
}

TEST_F(RichTextParserTest, StylesApplyBetweenTagAndClosingTag)
{
    auto spans = Parse("a<color=#FF000080>b<b>c</b></color><font=\"NotoSans-Bold\">d</font>e");
    ASSERT_EQ(spans.size(), 5u);
    EXPECT_EQ(spans[0].text, "a");
    EXPECT_EQ(spans[0].color, Color::Black());
    EXPECT_EQ(spans[1].text, "b");
    EXPECT_EQ(spans[1].color, Color::FromHex(0xFF0000, 128 / 255.0f));
    EXPECT_FALSE(spans[1].bold);
    EXPECT_EQ(spans[2].text, "c");
    EXPECT_TRUE(spans[2].bold);
    EXPECT_EQ(spans[2].color, spans[1].color);
    EXPECT_EQ(spans[3].family, "NotoSans-Bold");
    EXPECT_EQ(spans[4].text, "e");
    EXPECT_EQ(spans[4], (RichTextSpan{"e", "NotoSans", 40, Color::Black(), false, ""}));
}

TEST_F(RichTextParserTest, ColoursByHexOrName)
{
    struct Case {
        std::string_view value;
        std::optional<Color> color;
    };
    // Eight digits end in the alpha, so "#0000ff00" is a fully transparent blue. Digits and names
    // match in either case, while the three-digit short form is refused.
    for (Case c : {Case{"#00FF00", Color::FromHex(0x00FF00)},
             Case{"#0000ff00", Color::FromHex(0x0000FF, 0)}, Case{"red", Color::FromHex(0xFF0000)},
             Case{"Orange", Color::FromHex(0xFF8000)}, Case{"yellow", Color::FromHex(0xFFFF00)},
             Case{"white", Color::White()}, Case{"#FFF", std::nullopt},
             Case{"#GG0000", std::nullopt}, Case{"teal", std::nullopt}, Case{"", std::nullopt}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RichTextParser::ParseColor(c.value), c.color);
    }
}

TEST_F(RichTextParserTest, SpritesAreSpansOfTheirOwn)
{
    auto spans = Parse("<size=60>I <sprite name=heart> you<sprite name=\"heart\"></size>");
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_EQ(spans[0].text, "I ");
    EXPECT_EQ(spans[1].sprite, "heart");
    EXPECT_TRUE(spans[1].text.empty());
    EXPECT_FLOAT_EQ(spans[1].size, 60);
    EXPECT_EQ(spans[2].text, " you");
    EXPECT_EQ(spans[3].sprite, "heart");
}

TEST_F(RichTextParserTest, TagsItCannotUseStayAsText)
{
    for (std::string_view markup :
        {"<size=abc>x", "<size=0>x", "<size=-50>x", "<size=>x", "<color=#12>x", "<color=teal>x",
            "<unknown>x", "</b>x", "</size>x", "<b x>", "<font=\"Nope\">x",
            "<font=\"NotoSans-Bold>x", "<sprite name=nothing>", "<sprite>", "<size=40", "a < b > c",
            "<>", "<<b>>", "</>", "<=5>", "<color=\"red'>x", "<size=inf>x", "<size=nan>x",
            "<size=+inf>x", "<size=1e30>x", "<size=3000>x", "<size=1e30%>x"}) {
        SCOPED_TRACE(markup);
        auto spans = Parse(markup);
        std::string text;
        // Joining the spans leaves the parser free to split literal text into several of them.
        for (const RichTextSpan& span : spans) {
            EXPECT_TRUE(span.sprite.empty());
            text += span.text;
        }
        // "<<b>>" holds a real <b> between two literal brackets.
        EXPECT_EQ(text, markup == "<<b>>" ? "<>" : std::string(markup));
    }
}

TEST_F(RichTextParserTest, NestedRelativeSizesStopAtTheLargestSize)
{
    // Each tag is checked against the size it would give: the last ones that would pass
    // the largest size stay as text, and every span keeps a size text layout can draw.
    auto spans = Parse("<size=1000%><size=1000%><size=1000%>x");
    ASSERT_FALSE(spans.empty());
    // From the base of 40 the first tag gives 400. The second would give 4000 and is refused,
    // which leaves the size at 400, so the third fails in the same way.
    EXPECT_FLOAT_EQ(spans.back().size, 400);
    EXPECT_EQ(spans.back().text, "<size=1000%><size=1000%>x");
}

TEST_F(RichTextParserTest, UnclosedTagsLastToTheEnd)
{
    auto spans = Parse("a<b>b<color=red>c");
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_TRUE(spans[2].bold);
    EXPECT_EQ(spans[2].color, Color::FromHex(0xFF0000));
}

} // namespace
} // namespace vistrel
