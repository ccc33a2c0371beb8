/*
 * Runs localized label components against a LocalizationSystem whose texts are filled in by hand,
 * and checks what they write to a text target. The fixture wires a frame stepper, a dispatcher, a
 * language variable and a scene; a label added to an active node writes its text straight away,
 * and later changes of language or variable reach it through a frame step. Most tests hand the
 * label a recording target that counts writes, so a needless rewrite shows up as well as a wrong
 * text. Nodes are hidden both to test catching up and to set a label's members before its first
 * write.
 */
#include "framework/localization/LocalizedText.h"
#include "framework/localization/LocalizedTextWithKeySelection.h"
#include "framework/localization/LocalizedTextWithKeySelection_Formatted.h"
#include "framework/localization/LocalizedTextWithKeySelection_GenericVariable.h"
#include "framework/localization/LocalizedTextWithKeySelection_Parametrized.h"

#include "engine/scene/Scene.h"
#include "engine/scene/Text.h"
#include "framework/variables/Dispatcher.h"
#include "framework/variables/IntVariable.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vistrel;

namespace {

// Stands in for the text widget: remembers what the label wrote.
class RecordingText final : public LocalizedTextTarget {
public:
    explicit RecordingText(std::string font)
        : font(std::move(font))
    {
    }
    void SetText(std::string value) override
    {
        text = std::move(value);
        ++textWrites;
    }
    void SetFont(std::string value) override
    {
        font = std::move(value);
        ++fontWrites;
    }
    std::string Font() const override { return font; }

    std::string text;
    // Starts as the constructor's font, which is not counted as a write, so fontWrites stays 0
    // until a label really sets a font.
    std::string font;
    // Counts calls, even those that repeat the current value, so a redundant write is visible
    // although the text looks unchanged.
    int textWrites = 0;
    int fontWrites = 0;
};

class LocalizedTextTest : public ::testing::Test {
protected:
    // Members are initialized in declaration order, and the list depends on it: the comma
    // expression creates the folder just before resources takes its path, the context then refers
    // to resources, and the localization needs the context, the language variable and the device
    // culture. The test's name is part of the folder name, so tests of this fixture do not share a
    // folder.
    LocalizedTextTest()
        : folder(std::filesystem::temp_directory_path()
            / ("vistrel-labels-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())
                + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
        , resources((std::filesystem::create_directories(folder), folder))
        , context{frames.clock, frames.scheduler, resources, {}}
        , localization(context, language, device)
        , scene(frames.scheduler)
        , root(scene.CreateRoot("UI"))
    {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before a test goes on. Only Japanese has a font entry of its own.
        std::ofstream(folder / "GameConfig_Localization.json") << R"({
            "supportedLanguages": [{"language": "English", "codes": ["en"]},
                                   {"language": "Japanese", "codes": ["ja"]}],
            "fonts": [{"defaultFont": "NotoSans-Bold", "languages": [
                {"language": "Japanese", "font": "NotoSansCJK-Bold"}]}]})";
        // Sets the texts directly instead of reading table files. They are lower case so that the
        // casing done by a label can be seen, {0} marks where an argument goes, and "blank" is
        // present but empty in both languages.
        localization.languageData = {
            {SystemLanguage::English,
                {{"settings_title", "settings"}, {"language_title", "language"},
                    {"level_number", "level {0}"}, {"blank", ""}}},
            {SystemLanguage::Japanese,
                {{"settings_title", "設定"}, {"language_title", "言語"},
                    {"level_number", "レベル {0}"}, {"blank", ""}}},
        };
    }
    ~LocalizedTextTest() override { std::filesystem::remove_all(folder); }

    // A language change reaches the labels with the next frame's dispatcher pass.
    void SwitchTo(SystemLanguage newLanguage)
    {
        localization.SetCurrentLanguage(newLanguage);
        frames.Step();
    }

    vistrel::testing::FrameStepper frames;
    Dispatcher dispatcher{frames.scheduler};
    std::filesystem::path folder;
    BuiltInResources resources;
    SystemContext context;
    LanguageVariable language{dispatcher, "Language", SystemLanguage::English};
    Culture device{"en-US"};
    LocalizationSystem localization;
    Scene scene;
    Node& root;
    RecordingText text{"NotoSans-Bold"};
};

} // namespace

TEST_F(LocalizedTextTest, ALabelShowsItsKeyAndFollowsTheLanguage)
{
    Node& node = root.CreateChild("Title");
    // Adding the label to an active node is enough for the first write: no frame is stepped before
    // the check. "settings_title" gives "settings", which UPPERCASE turns into "SETTINGS".
    node.AddComponent<LocalizedTextWithKeySelection>(
        localization, text, "settings_title", TextCase::UPPERCASE);
    EXPECT_EQ(text.text, "SETTINGS");

    SwitchTo(SystemLanguage::Japanese);
    EXPECT_EQ(text.text, "設定");
    EXPECT_EQ(text.font, "NotoSansCJK-Bold");

    // Back in English the label's own face returns.
    SwitchTo(SystemLanguage::English);
    EXPECT_EQ(text.text, "SETTINGS");
    EXPECT_EQ(text.font, "NotoSans-Bold");
}

TEST_F(LocalizedTextTest, ALabelWritesToTheTextOnItsNode)
{
    Node& node = root.CreateChild("Title");
    TextStyle style;
    style.family = "NotoSans-Bold";
    auto& widget = node.AddComponent<Text>("", style);
    // This constructor form is given no target; the label writes to the Text that was added to the
    // same node above.
    node.AddComponent<LocalizedTextWithKeySelection>(localization, "settings_title");
    EXPECT_EQ(widget.GetText(), "settings");
    SwitchTo(SystemLanguage::Japanese);
    EXPECT_EQ(widget.GetText(), "設定");
    EXPECT_EQ(widget.Font(), "NotoSansCJK-Bold");
    // Its lines end where Japanese words do.
    EXPECT_EQ(widget.Language(), "ja");

    // A label on a node without a Text changes nothing and breaks nothing.
    Node& bare = root.CreateChild("Bare");
    // The key exists in both languages, so the absent Text is the only unusual thing here. The
    // next switch reaches this label and the one in "Title", which must still update.
    bare.AddComponent<LocalizedText>(localization, "language_title");
    SwitchTo(SystemLanguage::English);
    EXPECT_EQ(widget.GetText(), "settings");
    EXPECT_EQ(widget.Language(), "en");
}

TEST_F(LocalizedTextTest, AHiddenLabelCatchesUpWhenShownAndOnlyThen)
{
    Node& node = root.CreateChild("Title");
    node.AddComponent<LocalizedTextWithKeySelection>(localization, text, "settings_title");
    node.SetActive(false);
    SwitchTo(SystemLanguage::Japanese);
    EXPECT_EQ(text.text, "settings");
    // The one write dates from when the label was added; the language change made none while the
    // node was inactive.
    EXPECT_EQ(text.textWrites, 1);

    // Catching up happens inside SetActive, with no frame step before the checks.
    node.SetActive(true);
    EXPECT_EQ(text.text, "設定");
    EXPECT_EQ(text.textWrites, 2);

    // Shown again in the same language: nothing to redo.
    node.SetActive(false);
    node.SetActive(true);
    EXPECT_EQ(text.textWrites, 2);
    // The label has become active three times by now. If each time left one more subscription
    // behind, this switch could write three times and bring the count to 5 instead of 3.
    SwitchTo(SystemLanguage::English);
    EXPECT_EQ(text.textWrites, 3) << "subscribed once, not once per showing";
}

TEST_F(LocalizedTextTest, AChangedKeyShowsAtOnce)
{
    Node& node = root.CreateChild("Title");
    auto& label = node.AddComponent<LocalizedTextWithKeySelection>(localization, text);
    // The label began without a key. Setting one writes the text within the call, without waiting
    // for a frame.
    label.SetLocalizationKey("language_title");
    EXPECT_EQ(text.text, "language");
    EXPECT_EQ(label.LocalizationKey(), "language_title");
}

TEST_F(LocalizedTextTest, ALabelThatKeepsItsFontIsNotTouched)
{
    Node& node = root.CreateChild("Title");
    // The node is inactive while the label is added, so _changeFont is already false when the
    // label first writes.
    node.SetActive(false);
    auto& label
        = node.AddComponent<LocalizedTextWithKeySelection>(localization, text, "settings_title");
    label._changeFont = false;
    node.SetActive(true);
    SwitchTo(SystemLanguage::Japanese);
    EXPECT_EQ(text.font, "NotoSans-Bold");
    // Comparing the font alone would miss a write of the same face, so the count is checked too.
    EXPECT_EQ(text.fontWrites, 0);
}

TEST_F(LocalizedTextTest, AnEmptyTextThatCannotBeCapitalizedKeepsThePreviousText)
{
    Node& node = root.CreateChild("Title");
    auto& label = node.AddComponent<LocalizedTextWithKeySelection>(
        localization, text, "settings_title", TextCase::Capitalized);
    EXPECT_EQ(text.text, "Settings");
    // "blank" yields an empty text, which has no first letter to capitalize. The label then skips
    // the write altogether: the text of the earlier key stays and the count remains 1.
    label.SetLocalizationKey("blank");
    EXPECT_EQ(text.text, "Settings");
    EXPECT_EQ(text.textWrites, 1);
}

TEST_F(LocalizedTextTest, VariantsFillTheirArgument)
{
    Node& formattedNode = root.CreateChild("Formatted");
    // Held inactive so that the argument is in place before the first write; the parametrized
    // label below is set up the same way.
    formattedNode.SetActive(false);
    RecordingText formattedText("NotoSans");
    auto& formatted = formattedNode.AddComponent<LocalizedTextWithKeySelection_Formatted>(
        localization, formattedText, "level_number", TextCase::TitleCase);
    formatted.format = {"xii"};
    formattedNode.SetActive(true);
    EXPECT_EQ(formattedText.text, "Level xii") << "the argument is not cased";

    Node& parametrizedNode = root.CreateChild("Parametrized");
    parametrizedNode.SetActive(false);
    RecordingText parametrizedText("NotoSans");
    auto& parametrized = parametrizedNode.AddComponent<LocalizedTextWithKeySelection_Parametrized>(
        localization, parametrizedText, "level_number", TextCase::TitleCase);
    parametrized.parameter = "xii";
    parametrizedNode.SetActive(true);
    // Here the casing covers the argument too, as though "level xii" were put together first and
    // then title-cased. The formatted label above cases only "level {0}" and leaves "xii" alone.
    EXPECT_EQ(parametrizedText.text, "Level Xii");

    Node& fixedNode = root.CreateChild("Fixed");
    RecordingText fixedText("NotoSans");
    auto& fixed = fixedNode.AddComponent<LocalizedText>(localization, fixedText, "language_title");
    EXPECT_EQ(fixedText.text, "language");
    EXPECT_EQ(fixed._locale_key, "language_title");
}

TEST_F(LocalizedTextTest, AVariableLabelFollowsItsVariableAndCatchesUpWhenShown)
{
    IntVariable level(dispatcher, "Level", 41);
    Node& node = root.CreateChild("Level");
    node.AddComponent<LocalizedTextWithKeySelection_GenericVariable>(
        localization, text, level, "level_number");
    EXPECT_EQ(text.text, "level 41");

    level.SetValue(42);
    // A new value reaches the label with the frame step, like a language change.
    frames.Step();
    EXPECT_EQ(text.text, "level 42");
    SwitchTo(SystemLanguage::Japanese);
    // The switch changes the pattern and keeps the variable's current value, 42.
    EXPECT_EQ(text.text, "レベル 42");

    node.SetActive(false);
    level.SetValue(43);
    // The step passes while the label is hidden, so 42 stays on display; showing the node then
    // picks up 43 without another step.
    frames.Step();
    EXPECT_EQ(text.text, "レベル 42");
    node.SetActive(true);
    EXPECT_EQ(text.text, "レベル 43");
    // Proves that the label follows the variable again after being hidden, rather than having read
    // it just once when shown.
    level.SetValue(44);
    frames.Step();
    EXPECT_EQ(text.text, "レベル 44");
}
