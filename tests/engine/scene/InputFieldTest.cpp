/*
 * Drives a text field with made-up SDL events, passed through the input system to the scene's
 * event system, and checks its text, caret, focus and notifications. The fixture builds one field
 * on a canvas and logs each value change, submit and end of edit. Typing, keys and clicks take
 * effect as soon as they are fed in, so most cases never step a frame. Only the blinking caret and
 * the scrolling of long text are checked after frames have run.
 */
#include "engine/scene/InputField.h"
#include "engine/platform/InputSystem.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "engine/scene/TextServices.h"

#include "../platform/SdlEvents.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;
using Log = std::vector<std::string>;

namespace {

// Gives each texture a size and a name but a null handle, so the text services work without a
// renderer.
class NullFactory final : public TextureFactory {
public:
    Result<TexturePtr> CreateTexture(const RgbaImage& image, std::string name) override
    {
        return std::make_shared<Texture>(image.width, image.height, nullptr, std::move(name));
    }
};

// A 1080 x 1920 window, one pixel per canvas unit, with a 600 x 120 field in the middle
// (window x 240..840, y 900..1020) driven through the real input path.
struct InputFieldFixture : ::testing::Test {
    // The order of the members matters: the scene is built from the scheduler, the input system
    // from the scene's events, and the services from the fonts and factory. Each must be declared
    // after what it refers to, and is then destroyed before it.
    FrameStepper frames;
    FontLibrary fonts;
    NullFactory factory;
    TextServices services{fonts, factory};
    Scene scene{frames.scheduler};
    InputSystem input{scene.Events()};
    Node* canvas = nullptr;
    InputField* field = nullptr;
    Log changes;
    Log submits;
    Log endEdits;
    // Declared after the logs, so the subscriptions end before the vectors their callbacks write
    // to are destroyed.
    Subscription changed, submitted, ended;

    void SetUp() override
    {
        scene.SetScreenSize({1080, 1920});
        scene.SetTextServices(&services);
        canvas = &scene.CreateRoot("canvas");
        canvas->AddComponent<Canvas>();
        Node& node = canvas->CreateChild("field");
        node.Transform().SetSize({600, 120});
        field = &InputField::Create(node, TextStyle{}, "Type here");
        changed = field->OnValueChanged().Subscribe(
            [this](const std::string& text) { changes.push_back(text); });
        submitted = field->OnSubmit().Subscribe(
            [this](const std::string& text) { submits.push_back(text); });
        ended = field->OnEndEdit().Subscribe(
            [this](const std::string& text) { endEdits.push_back(text); });
        // Input runs before the scene, so the scene's update sees what the input did in the same
        // frame.
        frames.afterUpdate = [this] {
            input.Update(frames.clock.RealFrameDelta());
            scene.Update();
        };
    }
    void Feed(std::initializer_list<SDL_Event> events)
    {
        for (const SDL_Event& event : events)
            input.Handle(event);
    }
    // Press and release come at one point with no frame between them.
    void Click(int x, int y)
    {
        Feed({MouseButton(true, SDL_BUTTON_LEFT, x, y), MouseButton(false, SDL_BUTTON_LEFT, x, y)});
    }
    void Type(const char* text) { Feed({TextInput(text)}); }
    void Press(SDL_Keycode key) { Feed({Key(true, key), Key(false, key)}); }
    bool PlaceholderShown() const { return field->Placeholder()->GetNode().ActiveInHierarchy(); }
};

} // namespace

using InputFieldTest = InputFieldFixture;

TEST_F(InputFieldTest, AClickFocusesAndTypingFillsTheFieldAtTheCaret)
{
    // Nothing has the focus yet, so the typed text is dropped.
    Type("ignored");
    EXPECT_EQ(field->GetText(), "");
    EXPECT_TRUE(PlaceholderShown());

    Click(540, 960);
    ASSERT_TRUE(field->IsFocused());
    EXPECT_TRUE(scene.Events().WantsTextInput());
    Type("Hi");
    // The accented letter takes two bytes, so the text is 9 bytes long but its length and caret
    // count 8 characters.
    Type(" th\xC3\xA9re");
    EXPECT_EQ(field->GetText(), "Hi th\xC3\xA9re");
    EXPECT_EQ(field->Length(), 8u);
    EXPECT_EQ(field->CaretPosition(), 8u);
    EXPECT_FALSE(PlaceholderShown());
    EXPECT_EQ(field->TextComponent().GetText(), field->GetText());
    EXPECT_EQ(changes, Log({"Hi", "Hi th\xC3\xA9re"}));

    // A click at the field's left edge puts the caret before the first character.
    Click(262, 960);
    EXPECT_EQ(field->CaretPosition(), 0u);
    Type(">");
    EXPECT_EQ(field->GetText(), ">Hi th\xC3\xA9re");
    // The laid out block already holds the edit, as one run on one line, though no frame has been
    // stepped.
    EXPECT_EQ(field->TextComponent().Block().lines.at(0).runs.at(0).text, field->GetText());
}

TEST_F(InputFieldTest, EditingKeysWorkOnWholeCharacters)
{
    struct Case {
        const char* name;
        std::vector<SDL_Keycode> keys;
        const char* text;
        // Counted in characters, not bytes. In "left then backspace" the caret goes from 11 to 8,
        // and the backspace removes character 7, the two-byte "ö", leaving the caret at 7.
        size_t caret;
    };
    // Starting from "héllo wörld" with the caret at the end.
    const Case cases[] = {
        {"backspace", {SDLK_BACKSPACE, SDLK_BACKSPACE}, "h\xC3\xA9llo w\xC3\xB6r", 9},
        {"left then backspace", {SDLK_LEFT, SDLK_LEFT, SDLK_LEFT, SDLK_BACKSPACE},
            "h\xC3\xA9llo wrld", 7},
        {"delete at the end does nothing", {SDLK_DELETE}, "h\xC3\xA9llo w\xC3\xB6rld", 11},
        {"home then delete", {SDLK_HOME, SDLK_DELETE, SDLK_DELETE}, "llo w\xC3\xB6rld", 0},
        {"right past the end", {SDLK_HOME, SDLK_END, SDLK_RIGHT}, "h\xC3\xA9llo w\xC3\xB6rld", 11},
        {"backspace at the start does nothing", {SDLK_HOME, SDLK_BACKSPACE, SDLK_RIGHT},
            "h\xC3\xA9llo w\xC3\xB6rld", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->SetText("h\xC3\xA9llo w\xC3\xB6rld");
        Click(540, 960);
        // The click gives the focus but also places the caret by its position; setting it here
        // makes each case start at the end whatever the glyph widths.
        field->SetCaretPosition(11);
        for (SDL_Keycode key : c.keys)
            Press(key);
        EXPECT_EQ(field->GetText(), c.text);
        EXPECT_EQ(field->CaretPosition(), c.caret);
    }
}

TEST_F(InputFieldTest, TheCharacterLimitCutsTypedSetAndExistingText)
{
    field->SetCharacterLimit(5);
    Click(540, 960);
    Type("abc");
    Type("d\xE6\x97\xA5\xE6\x9C\xAC"); // an input method commits three characters at once
    // Two places were left, so "d" and the first ideograph fit and the second is cut. The text is
    // then five characters in seven bytes.
    EXPECT_EQ(field->GetText(), "abcd\xE6\x97\xA5");
    Type("x");
    EXPECT_EQ(field->GetText(), "abcd\xE6\x97\xA5");
    // Only changes are told: the refused character raised nothing.
    EXPECT_EQ(changes, Log({"abc", "abcd\xE6\x97\xA5"}));

    field->SetText("0123456789");
    EXPECT_EQ(field->GetText(), "01234");
    // Lowering the limit shortens the text already there at once.
    field->SetCharacterLimit(3);
    EXPECT_EQ(field->GetText(), "012");
    // Zero means no limit, so all ten characters stay.
    field->SetCharacterLimit(0);
    field->SetText("0123456789");
    EXPECT_EQ(field->Length(), 10u);
    EXPECT_EQ(changes.back(), "0123456789");
}

TEST_F(InputFieldTest, EnterSubmitsAndEndsTheEditOnOneLineAndBreaksTheLineOnMany)
{
    Click(540, 960);
    Type("first");
    Press(SDLK_RETURN);
    EXPECT_EQ(submits, Log({"first"}));
    EXPECT_EQ(endEdits, Log({"first"}));
    EXPECT_FALSE(field->IsFocused());
    Type("lost");
    EXPECT_EQ(field->GetText(), "first");

    field->SetLineType(InputLineType::MultiLineNewline);
    Click(540, 960);
    // With many lines allowed, the enter key of the number pad adds a line break and submits
    // nothing, so the submit log keeps its one entry from before.
    Press(SDLK_KP_ENTER);
    Type("second");
    EXPECT_EQ(field->GetText(), "first\nsecond");
    EXPECT_EQ(submits.size(), 1u);
    EXPECT_EQ(field->TextComponent().Block().lines.size(), 2u);
    // Home and end keep to the caret's line.
    Press(SDLK_HOME);
    // "first" and its line break take positions 0 to 5, so the second line starts at 6.
    EXPECT_EQ(field->CaretPosition(), 6u);
}

TEST_F(InputFieldTest, PastedLineBreaksControlsAndBrokenTextAreLeftOut)
{
    Click(540, 960);
    // The literal is split because "d" is a hex digit and would be read as part of the \xFF
    // escape. That byte never occurs in valid UTF-8.
    Type("a\nb\tc\r\x7F\xFF"
         "d");
    EXPECT_EQ(field->GetText(), "abcd");
    field->SetLineType(InputLineType::MultiLineNewline);
    field->SetText("one\ntwo");
    EXPECT_EQ(field->GetText(), "one\ntwo");
    // Going back to one line also strips the breaks from text already in the field.
    field->SetLineType(InputLineType::SingleLine);
    EXPECT_EQ(field->GetText(), "onetwo");
}

TEST_F(InputFieldTest, TheFocusGoesWithAPressElsewhereOrTheFieldGoingAway)
{
    Click(540, 960);
    Type("typed");
    // At y 200 the press lands well above the field, which starts at y 900.
    Click(540, 200);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(endEdits, Log({"typed"}));
    EXPECT_FALSE(scene.Events().WantsTextInput());

    Click(540, 960);
    // Deactivating the node ends the edit just as a press elsewhere does, hence a second entry in
    // the log.
    field->GetNode().SetActive(false);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(endEdits.size(), 2u);
    field->GetNode().SetActive(true);

    // Not interactable, or under a group that forbids it: a click does nothing.
    field->SetInteractable(false);
    Click(540, 960);
    EXPECT_FALSE(field->IsFocused());
    field->SetInteractable(true);
    // The group sits on the canvas, so it blocks the field from above although the field's own
    // flag is true again.
    auto& group = canvas->AddComponent<CanvasGroup>();
    group.SetInteractable(false);
    Click(540, 960);
    EXPECT_FALSE(field->IsFocused());
    group.SetInteractable(true);
    Click(540, 960);
    EXPECT_TRUE(field->IsFocused());
}

TEST_F(InputFieldTest, ClearingTheTextShowsThePlaceholderAndTellsTheListeners)
{
    field->SetText("some words");
    EXPECT_FALSE(PlaceholderShown());
    field->SetText("");
    EXPECT_TRUE(PlaceholderShown());
    EXPECT_EQ(changes, Log({"some words", ""}));
    // Setting the text it already has is no change, so the listeners hear nothing.
    field->SetText("");
    EXPECT_EQ(changes.size(), 2u);
    field->SetTextWithoutNotify("quiet");
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(field->GetText(), "quiet");
}

TEST_F(InputFieldTest, TheCaretBlinksWhileFocusedAndShowsAgainOnEveryEdit)
{
    DrawList list;
    auto caretDrawn = [&] {
        list.Clear();
        scene.BuildDrawList(list);
        // The caret is recognised as a command without a texture. This works only while nothing
        // else in the scene draws without one, which the first check, made before the click,
        // confirms.
        for (const DrawCommand& command : list.Commands())
            if (!command.texture)
                return true;
        return false;
    };
    EXPECT_FALSE(caretDrawn());
    Click(540, 960);
    EXPECT_TRUE(field->CaretVisible());
    EXPECT_TRUE(caretDrawn());
    // The checks fall about 0.6, 1.1 and 1.6 seconds after the click and find the caret hidden,
    // shown and hidden, as half-second phases give. Each keeps some distance from a switch.
    frames.Run(0.6);
    EXPECT_FALSE(field->CaretVisible());
    EXPECT_FALSE(caretDrawn());
    frames.Run(0.5);
    EXPECT_TRUE(field->CaretVisible());
    frames.Run(0.5);
    EXPECT_FALSE(field->CaretVisible());
    // The edit brings the caret back at once, with no frame in between.
    Type("x");
    EXPECT_TRUE(field->CaretVisible());
}

TEST_F(InputFieldTest, LongTextScrollsSoTheCaretStaysInTheField)
{
    Click(540, 960);
    for (int i = 0; i < 12; ++i)
        Type("wide text ");
    // The scroll offset is read only after a frame has run.
    frames.Step();
    Text& text = field->TextComponent();
    Node& area = *text.GetNode().Parent();
    auto caretInArea = [&] {
        // The size is in bytes; the text is plain ASCII, so it also equals the number of
        // characters.
        CaretPlace caret = text.CaretAt(field->GetText().size());
        // Brings the caret from the text's own space into its parent's, so it can be compared with
        // the area's rectangle.
        return text.GetNode().Transform().LocalMatrix().Apply(caret.top).x;
    };
    Rect box = area.Transform().LocalRect();
    EXPECT_LE(caretInArea(), box.x + box.width);
    // The caret must also be within 40 units of the right edge, so scrolling too far fails as
    // well.
    EXPECT_GE(caretInArea(), box.x + box.width - 40);
    EXPECT_LT(text.GetNode().Transform().AnchoredPosition().x, -500);

    // With the caret back at the start, the text must return to its unscrolled place.
    Press(SDLK_HOME);
    frames.Step();
    EXPECT_FLOAT_EQ(text.GetNode().Transform().AnchoredPosition().x, 0);
}
