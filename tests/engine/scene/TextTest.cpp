/*
 * Checks how a text label turns its string into laid-out runs, glyph images and draw commands. The
 * fixture joins a font library, a texture factory that keeps the images it is given and a sprite
 * lookup into the text services handed to the scene. Tests make a label, then read its block
 * directly or build the draw list and look at vertices and commands. The number of images the
 * factory holds serves as the count of rasterizations, which shows whether a change laid the text
 * out again or only moved, tinted or faded it.
 */
#include "engine/scene/Text.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextServices.h"

#include "support/FrameStepper.h"
#include "support/TextureFactories.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vistrel;
using vistrel::testing::FrameStepper;
using vistrel::testing::KeepingFactory;

namespace {

// A 540 x 960 window: half a pixel per canvas unit, as on a small desktop window.
struct TextFixture : ::testing::Test {
    // Declaration order matters: services is built from fonts and factory, and scene from the
    // scheduler. The scene is also given the address of services, which stands before it and so is
    // destroyed after it.
    FrameStepper frames;
    FontLibrary fonts;
    KeepingFactory factory;
    TexturePtr heart = std::make_shared<Texture>(32, 32, nullptr, "heart");
    // The lookup knows one name. An empty result marks a sprite as unknown, and its tag then stays
    // in the text as written.
    TextServices services{fonts, factory, [this](std::string_view name) -> std::optional<Sprite> {
                              if (name != "heart")
                                  return std::nullopt;
                              Sprite sprite;
                              sprite.texture = heart;
                              return sprite;
                          }};
    Scene scene{frames.scheduler};
    Node* canvas = nullptr;
    DrawList list;

    void SetUp() override
    {
        scene.SetScreenSize({540, 960});
        scene.SetTextServices(&services);
        canvas = &scene.CreateRoot("canvas");
        canvas->AddComponent<Canvas>();
    }
    // The label belongs to its node, so the returned reference ends with the node. A size of zero
    // does not wrap the text: the rich text test finds all seven runs on the first line.
    Text& Label(std::string text, Vector2 size, TextStyle style = {})
    {
        Node& node = canvas->CreateChild("label");
        node.Transform().SetSize(size);
        return node.AddComponent<Text>(std::move(text), style);
    }
    void Draw()
    {
        list.Clear();
        scene.BuildDrawList(list);
    }
    // The window rectangle of the vertices of one command: left, top, right, bottom.
    std::array<float, 4> Bounds(size_t command) const
    {
        const DrawCommand& c = list.Commands()[command];
        // Starts from reversed extremes so that the first vertex replaces all four; a command
        // without indices would return them unchanged.
        std::array<float, 4> b{1e9f, 1e9f, -1e9f, -1e9f};
        for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
            Vector2 p = list.Vertices()[list.Indices()[i]].position;
            b = {
                std::min(b[0], p.x), std::min(b[1], p.y), std::max(b[2], p.x), std::max(b[3], p.y)};
        }
        return b;
    }
};

} // namespace

using TextTest = TextFixture;

TEST_F(TextTest, GlyphsAreRasterizedAtTheWindowScaleAndLandOnWholePixels)
{
    Text& label = Label("Find the differences", {600, 100});
    // At half a pixel per unit this shifts the label by 0.15 and 0.35 pixels, so its edges are
    // whole only if the drawing rounds them.
    label.GetNode().Transform().SetAnchoredPosition({0.3f, 0.7f});
    Draw();
    ASSERT_EQ(factory.images.size(), 1u);
    ASSERT_EQ(list.Commands().size(), 1u);
    const RgbaImage& glyphs = factory.images[0];
    // Half a pixel per unit: a 44-unit font is 22 pixels tall, drawn pixel for pixel.
    EXPECT_EQ(label.Block().lines.at(0).runs.at(0).pixelSize, 22);
    std::array<float, 4> b = Bounds(0);
    EXPECT_FLOAT_EQ(b[2] - b[0], static_cast<float>(glyphs.width));
    EXPECT_FLOAT_EQ(b[3] - b[1], static_cast<float>(glyphs.height));
    EXPECT_FLOAT_EQ(b[0], std::round(b[0]));
    EXPECT_FLOAT_EQ(b[1], std::round(b[1]));
    // Top-left aligned in its rectangle: the label's left edge is at window x 270 - 150.
    EXPECT_NEAR(b[0], 120, 2);
}

TEST_F(TextTest, LayoutIsKeptUntilTextStyleOrSizeChangeAndColourIsATint)
{
    Text& label = Label("Level 12", {400, 100});
    Draw();
    Draw();
    EXPECT_EQ(factory.images.size(), 1u);

    label.SetColor(Palette::Danger);
    // 40 units are 20 whole pixels here, so the glyphs keep their place within a pixel and the
    // same image still fits.
    label.GetNode().Transform().SetAnchoredPosition({40, 40});
    Draw();
    EXPECT_EQ(factory.images.size(), 1u);
    EXPECT_EQ(label.GetColor(), Palette::Danger);
    EXPECT_EQ(list.Vertices()[0].color, Palette::Danger);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"text", [&] { label.SetText("Level 13"); }},
        {"size", [&] { label.SetFontSize(60); }},
        {"font", [&] { label.SetFont("NotoSans-Bold"); }},
        {"alignment",
            [&] { label.SetAlignment(HorizontalAlignment::Right, VerticalAlignment::Top); }},
        {"rectangle",
            [&] {
                label.GetNode().Transform().SetSize({300, 100});
            }},
        {"scale", [&] { label.GetNode().Transform().SetLocalScale(2); }},
    };
    size_t images = factory.images.size();
    // The changes add up on one label. Each, followed by one draw, has to bring exactly one new
    // image, and the increment below moves the expected count along.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        Draw();
        EXPECT_EQ(factory.images.size(), ++images);
    }
    // Twice the scale: the glyphs are rasterized twice as large, not stretched.
    EXPECT_EQ(label.Block().lines.at(0).runs.at(0).pixelSize, 60);
}

TEST_F(TextTest, GroupAlphaFadesTheTextWithoutRasterizingAgain)
{
    Text& label = Label("Fading", {400, 100});
    auto& group = label.GetNode().AddComponent<CanvasGroup>();
    // The label's own alpha multiplies with the group's: 0.5, then 0.25, and at zero no command is
    // left to read a vertex from.
    label.SetColor(Color{0.2f, 0.4f, 0.6f, 0.5f});
    for (float alpha : {1.0f, 0.5f, 0.0f}) {
        group.SetAlpha(alpha);
        Draw();
        if (alpha == 0) {
            EXPECT_TRUE(list.Commands().empty());
            continue;
        }
        ASSERT_FALSE(list.Vertices().empty());
        EXPECT_FLOAT_EQ(list.Vertices()[0].color.a, 0.5f * alpha);
    }
    EXPECT_EQ(factory.images.size(), 1u);
}

TEST_F(TextTest, LongTextWrapsInItsRectangleAndAlignsThere)
{
    TextStyle style;
    style.horizontal = HorizontalAlignment::Right;
    Text& label = Label(
        "The quick brown fox jumps over the lazy dog while the cat watches.", {400, 400}, style);
    const TextBlock& block = label.Block();
    ASSERT_GE(block.lines.size(), 3u);
    for (const TextLine& line : block.lines) {
        EXPECT_LE(line.width, 400.5f);
        // Right alignment puts each line's end at the rectangle's width, whatever the length of
        // the line.
        EXPECT_NEAR(line.left + line.width, 400, 2.5f);
    }
    label.SetWrap(false);
    EXPECT_EQ(label.Block().lines.size(), 1u);
}

TEST_F(TextTest, PreferredSizeSizesTheRectangleThroughAFitter)
{
    Text& label = Label("Play", {10, 10});
    label.GetNode().AddComponent<ContentSizeFitter>();
    // The fitter does its work in the scene update, so the rectangle is read only after it.
    scene.Update();
    Vector2 size = label.GetNode().Transform().Size();
    EXPECT_NEAR(size.x, label.Block().size.x, 1);
    EXPECT_GT(size.y, 44);
    EXPECT_LT(size.y, 80);

    label.SetText("Play the level");
    scene.Update();
    // The earlier size was copied by value, so it still holds the width of the shorter text.
    EXPECT_GT(label.GetNode().Transform().Width(), size.x * 2);
}

TEST_F(TextTest, RichTextSizesFontsColoursAndSprites)
{
    // The alias lets the tag's font name be found. The run still reports the name as the tag wrote
    // it, not the font behind it.
    fonts.AddAlias("Jost/Jost Bold", "NotoSans-Bold");
    TextStyle style;
    style.color = Color::Black();
    Text& label = Label("5 <size=175%>\xE2\x88\x9E</size> <size=+5><font=\"Jost/Jost "
                        "Bold\">12:30</font></size> <color=#FF0000>!</color><sprite name=heart>",
        {0, 0}, style);
    const std::vector<TextRun>& runs = label.Block().lines.at(0).runs;
    // The runs are "5 ", the infinity sign, a space, the time, a space, the exclamation mark and
    // the sprite. Sizes start from 44: 175% gives 77 and +5 gives 49.
    ASSERT_EQ(runs.size(), 7u);
    EXPECT_EQ(runs[1].text, "\xE2\x88\x9E");
    EXPECT_FLOAT_EQ(runs[1].fontSize, 44 * 1.75f);
    EXPECT_EQ(runs[3].text, "12:30");
    EXPECT_FLOAT_EQ(runs[3].fontSize, 49);
    EXPECT_EQ(runs[3].family, "Jost/Jost Bold");
    EXPECT_EQ(runs[5].color, Color::FromHex(0xFF0000));
    EXPECT_EQ(runs[6].sprite.texture, heart);

    Draw();
    // All glyphs share one command; the sprite needs a second because it has its own texture.
    ASSERT_EQ(list.Commands().size(), 2u);
    EXPECT_EQ(list.Commands()[1].texture, heart.get());
}

TEST_F(TextTest, MalformedOrUnknownTagsShowAsWritten)
{
    const char* texts[] = {"<size=huge>big", "<sprite name=unknown>", "<font=\"Nope\">x</font>",
        "<color=#12>x", "</size>x", "<b", "a <3 b", "<size=175%>unclosed"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Text& label = Label(text, {0, 0});
        std::string shown;
        for (const TextLine& line : label.Block().lines)
            for (const TextRun& run : line.runs)
                shown += run.text;
        // The last text is the exception: its tag is valid and merely never closed, so it takes
        // effect up to the end and is not shown.
        EXPECT_EQ(shown, std::string(text) == "<size=175%>unclosed" ? "unclosed" : text);
        EXPECT_TRUE(label.Problem().empty()) << label.Problem();
        // Each label is removed before the next is made, and its reference must not be used past
        // this point.
        label.GetNode().Destroy();
        scene.EndOfFrame();
    }
}

TEST_F(TextTest, WithoutTextServicesNothingIsDrawnAndTheProblemIsKnown)
{
    scene.SetTextServices(nullptr);
    Text& label = Label("Hello", {100, 100});
    Draw();
    EXPECT_TRUE(list.Commands().empty());
    EXPECT_FALSE(label.Problem().empty());
    // Without services there is no preferred size at all, rather than a size of zero.
    EXPECT_FALSE(label.PreferredSize());

    scene.SetTextServices(&services);
    // The label itself is not touched in between, so it has to notice the returned services on its
    // own.
    Draw();
    EXPECT_EQ(list.Commands().size(), 1u);
    EXPECT_TRUE(label.Problem().empty());
}

TEST_F(TextTest, NewSpritesLayTheTextOutAgain)
{
    Text& label = Label("<sprite name=star>", {0, 0});
    EXPECT_EQ(label.Block().lines.at(0).runs.at(0).text, "<sprite name=star>");
    // The new lookup answers every name. Nothing is set on the label, so its next block has to be
    // laid out again because the sprites changed.
    services.SetSprites([this](std::string_view) -> std::optional<Sprite> {
        Sprite sprite;
        sprite.texture = heart;
        return sprite;
    });
    EXPECT_TRUE(label.Block().lines.at(0).runs.at(0).sprite.Valid());
}
