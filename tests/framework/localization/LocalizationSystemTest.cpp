/*
 * Checks key lookup, language choice, casing, argument filling and font replacement against small
 * settings and tables made for the purpose. Each test gets a temporary folder holding the settings
 * file, and Make builds a system for a given device culture with its tables set by hand. Looking
 * up a text may also write the language variable, when the stored language has no table, so
 * several tests watch that variable together with the returned text.
 */
#include "framework/localization/LocalizationSystem.h"
#include "framework/variables/Dispatcher.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace vistrel;

namespace {

// The code gl is listed twice so that the order of the list decides. Korean has a font rule but is
// not a supported language, and it has no rule for the bold face, which gives the font and device
// language tests their odd cases.
const char* const Settings = R"({
  "supportedLanguages": [
    {"language": "English", "codes": ["en"]},
    {"language": "French", "codes": ["fr"]},
    {"language": "Turkish", "codes": ["tr"]},
    {"language": "Spanish", "codes": ["es", "gl"]},
    {"language": "Portuguese", "codes": ["pt", "gl"]},
    {"language": "Japanese", "codes": ["ja"]}
  ],
  "fonts": [
    {"defaultFont": "NotoSans", "languages": [
      {"language": "Japanese", "font": "NotoSansCJK"},
      {"language": "Korean", "font": "NotoSansCJK"}]},
    {"defaultFont": "NotoSans-Bold", "languages": [
      {"language": "Japanese", "font": "NotoSansCJK-Bold"}]}
  ]
})";

// Answers the first game question with a fixed value, so a test can play both a new and a
// returning player.
class FixedCondition final : public Condition {
public:
    explicit FixedCondition(bool answer)
        : _answer(answer)
    {
    }
    bool IsValid() override { return _answer; }

private:
    bool _answer;
};

class LocalizationSystemTest : public ::testing::Test {
protected:
    // The test's name in the folder keeps tests that run side by side from sharing files. The
    // comma expression creates the folder before the resources receive its path, and this works
    // only while folder is declared ahead of resources.
    LocalizationSystemTest()
        : folder(std::filesystem::temp_directory_path()
            / ("vistrel-l10n-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())
                + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
        , resources((std::filesystem::create_directories(folder), folder))
        , context{frames.clock, frames.scheduler, resources, {}}
    {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before a system can read it.
        std::ofstream(folder / "GameConfig_Localization.json") << Settings;
    }
    ~LocalizationSystemTest() override { std::filesystem::remove_all(folder); }

    // Replaces the device culture and the system, so a reference from an earlier call must not be
    // used after the next one. The language variable is shared by all calls and keeps its last
    // value. Initialize is left to the tests that need it.
    LocalizationSystem& Make(const char* deviceCulture)
    {
        device = std::make_unique<Culture>(deviceCulture);
        system = std::make_unique<LocalizationSystem>(context, language, *device);
        // The entries differ on purpose: French has only_english as an empty text and lacks
        // days_left altogether, and the Turkish title has small dotted letters for the casing
        // test. In marked, the line break is stored as two characters, a backslash and an n.
        system->languageData = {
            {SystemLanguage::English,
                {{"hello", "Hello"}, {"only_english", "English text"}, {"days_left", "{0} days"},
                    {"marked", "one#COMMA# two\\nthree"}, {"broken", "{0 lives"},
                    {"greeting", "hello {0}"}, {"blank", ""}, {"title", "title"},
                    {"hint", "tap <sprite name=\"hint\"> for a hint"}}},
            {SystemLanguage::French, {{"hello", "Bonjour"}, {"only_english", ""}}},
            {SystemLanguage::Turkish, {{"hello", "Merhaba"}, {"title", "ilk ipucu"}}},
            {SystemLanguage::Japanese, {{"hello", "こんにちは"}, {"title", "ヒント menu"}}},
        };
        return *system;
    }

    vistrel::testing::FrameStepper frames;
    Dispatcher dispatcher{frames.scheduler};
    std::filesystem::path folder;
    BuiltInResources resources;
    SystemContext context;
    LanguageVariable language{dispatcher, "Language", SystemLanguage::English};
    std::unique_ptr<Culture> device;
    std::unique_ptr<LocalizationSystem> system;
};

} // namespace

TEST_F(LocalizationSystemTest, AKeyWithoutAnEntryShowsAsItIs)
{
    auto& localization = Make("en-US");
    // A missing key is returned before casing and filling, so it stays in small letters and the
    // argument is ignored. This makes a forgotten entry easy to recognize on screen.
    EXPECT_EQ(localization.Localize("no_such_key", TextCase::UPPERCASE), "no_such_key");
    EXPECT_EQ(localization.Localize("no_such_key", TextCase::UPPERCASE, {3}), "no_such_key");
    EXPECT_EQ(localization.Localize("", TextCase::Capitalized), "");
    EXPECT_EQ(localization.Localize("hello", TextCase::UPPERCASE), "HELLO");
}

TEST_F(LocalizationSystemTest, AnEmptyTranslationShowsTheEnglishText)
{
    auto& localization = Make("en-US");
    localization.SetCurrentLanguage(SystemLanguage::French);
    EXPECT_EQ(localization.Localize("hello"), "Bonjour");
    // An entry that exists but is empty falls back to English, unlike an entry that is absent,
    // which the last check covers.
    EXPECT_EQ(localization.Localize("only_english"), "English text");
    // Present in English only: the French table has no entry, so the key shows.
    EXPECT_EQ(localization.Localize("days_left"), "days_left");
}

TEST_F(LocalizationSystemTest, StoredCommaAndLineBreakMarkersAreShownAsSuch)
{
    auto& localization = Make("en-US");
    EXPECT_EQ(localization.Localize("marked"), "one, two\nthree");
}

TEST_F(LocalizationSystemTest, AStoredLanguageWithoutATableGivesWayToTheDeviceLanguage)
{
    struct Case {
        const char* deviceCulture;
        SystemLanguage expected;
        const char* hello;
    };
    const Case cases[] = {
        {"de-DE", SystemLanguage::English, "Hello"},
        {"tr-TR", SystemLanguage::Turkish, "Merhaba"},
        {"ja-JP", SystemLanguage::Japanese, "こんにちは"},
    };
    for (const Case& c : cases) {
        auto& localization = Make(c.deviceCulture);
        // Italian has no table here, so the next lookup has to choose another language. The step
        // delivers this change before the subscription starts, and the counter then sees only what
        // Localize writes.
        language.SetValue(SystemLanguage::Italian);
        frames.Step();
        int notified = 0;
        auto subscription = language.Subscribe([&] { ++notified; });
        EXPECT_EQ(localization.Localize("hello"), c.hello) << c.deviceCulture;
        EXPECT_EQ(language.Value(), c.expected) << c.deviceCulture;
        // The variable now holds a language with a table, so this second lookup must leave it
        // alone. A second write would show as another notification.
        localization.Localize("hello");
        frames.Step();
        EXPECT_EQ(notified, 1) << "a supported language is not written again";
    }
}

TEST_F(LocalizationSystemTest, TheDeviceLanguageIsTheFirstSupportedOneWithItsCode)
{
    struct Case {
        const char* deviceCulture;
        SystemLanguage expected;
    };
    // Only the language part of the culture matters: fr-CA matches the code fr. Korean is not in
    // the supported list and an empty culture has no code to match, so both end at English.
    const Case cases[] = {
        {"fr-CA", SystemLanguage::French},
        {"gl-ES", SystemLanguage::Spanish}, // listed before Portuguese
        {"pt-BR", SystemLanguage::Portuguese},
        {"ko-KR", SystemLanguage::English},
        {"", SystemLanguage::English},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Make(c.deviceCulture).DeviceLanguage(), c.expected) << c.deviceCulture;
}

TEST_F(LocalizationSystemTest, TheInitialLanguageIsTheDeviceOnesOnlyOnTheFirstGameOrWhenForced)
{
    struct Case {
        bool firstGame;
        bool force;
        SystemLanguage expected;
    };
    const Case cases[] = {
        {true, false, SystemLanguage::Turkish},
        {false, false, SystemLanguage::French},
        {false, true, SystemLanguage::Turkish},
    };
    for (const Case& c : cases) {
        auto& localization = Make("tr-TR");
        // Set again in every round, because the previous round may have changed the shared
        // variable to Turkish.
        language.SetValue(SystemLanguage::French);
        FixedCondition firstGame(c.firstGame);
        // The system keeps a plain pointer to this local object, so the language must be chosen
        // before the round ends.
        localization._firstGame = &firstGame;
        localization.SetInitialLanguage(c.force);
        EXPECT_EQ(language.Value(), c.expected) << c.firstGame << c.force;
    }
}

TEST_F(LocalizationSystemTest, StartingPicksTheDeviceLanguageOnTheFirstGameAndIsReadyAtOnce)
{
    auto& localization = Make("ja-JP");
    FixedCondition firstGame(true);
    localization._firstGame = &firstGame;
    localization.Initialize();
    EXPECT_TRUE(localization.Initialized());
    EXPECT_EQ(language.Value(), SystemLanguage::Japanese);
    // All six languages of the settings are kept in the order of the file, which puts Spanish at
    // index 3. The device language search relies on that order.
    EXPECT_EQ(localization.SupportedLanguages().size(), 6u);
    EXPECT_EQ(localization.SupportedLanguages()[3].language, SystemLanguage::Spanish);
}

TEST_F(LocalizationSystemTest, ArgumentsAreFilledBeforeTheCaseAndAfterItWhenFormatted)
{
    auto& localization = Make("en-US");
    // Filled first: "{0} days" becomes "3 days" and then "3 DAYS".
    EXPECT_EQ(localization.Localize("days_left", TextCase::UPPERCASE, {3}), "3 DAYS");
    // Title case also lowers the rest of a word. "hello {0}" becomes "hello mcKAY" and then "Hello
    // Mckay", so a name passed this way loses its own capitals.
    EXPECT_EQ(localization.Localize("greeting", TextCase::TitleCase, {"mcKAY"}), "Hello Mckay");
    // Here the template is cased first, giving "Hello {0}", and the argument goes in untouched.
    EXPECT_EQ(
        localization.LocalizeFormatted("greeting", TextCase::TitleCase, {"mcKAY"}), "Hello mcKAY");
    // Without arguments the text is not treated as a template, and the group stays visible.
    EXPECT_EQ(localization.Localize("days_left", TextCase::AsIs), "{0} days");
}

TEST_F(LocalizationSystemTest, ABrokenTemplateShowsTheDebuggingText)
{
    auto& localization = Make("en-US");
    EXPECT_EQ(localization.Localize("broken", TextCase::AsIs, {3}), "key: {0 lives, data: 3");
    // The template is already in capitals when filling fails, and the words key and data are added
    // by the failure afterwards, so they stay small.
    EXPECT_EQ(localization.LocalizeFormatted("broken", TextCase::UPPERCASE, {3}),
        "key: {0 LIVES, data: 3");
}

TEST_F(LocalizationSystemTest, CasesFollowTheDeviceCulture)
{
    auto& turkish = Make("tr-TR");
    turkish.SetCurrentLanguage(SystemLanguage::Turkish);
    EXPECT_EQ(turkish.Localize("title", TextCase::UPPERCASE), "İLK İPUCU");
    EXPECT_EQ(turkish.Localize("title", TextCase::Capitalized), "İlk ipucu");
    EXPECT_EQ(turkish.Localize("title", TextCase::TitleCase), "İlk İpucu");

    auto& japanese = Make("ja-JP");
    japanese.SetCurrentLanguage(SystemLanguage::Japanese);
    // Japanese script has no case, so only the Latin word changes.
    EXPECT_EQ(japanese.Localize("title", TextCase::UPPERCASE), "ヒント MENU");
    EXPECT_EQ(japanese.Localize("hello", TextCase::Smart_TitleCase), "こんにちは");
}

TEST_F(LocalizationSystemTest, SmartCasesKeepTheSpriteTag)
{
    auto& localization = Make("en-US");
    // The word hint stands inside the tag and outside it. Only the outer one may change, since a
    // cased sprite name would no longer match the one in the table.
    EXPECT_EQ(localization.Localize("hint", TextCase::SMART_UPPERCASE),
        "TAP <sprite name=\"hint\"> FOR A HINT");
    EXPECT_EQ(localization.Localize("hint", TextCase::Smart_TitleCase),
        "Tap <sprite name=\"hint\"> For A Hint");
}

TEST_F(LocalizationSystemTest, CapitalizingAnEmptyTextIsAnErrorForLabelsAndEmptyForOthers)
{
    auto& localization = Make("en-US");
    // TryLocalize passes the casing error on so that a label can keep its old text, while Localize
    // turns the same error into an empty string. Upper case needs no first letter and has no such
    // error.
    auto tried = localization.TryLocalize("blank", TextCase::Capitalized);
    ASSERT_FALSE(tried);
    EXPECT_EQ(tried.ErrorMessage(), "There is no first letter");
    EXPECT_EQ(localization.Localize("blank", TextCase::Capitalized), "");
    EXPECT_EQ(localization.Localize("blank", TextCase::UPPERCASE), "");
}

TEST_F(LocalizationSystemTest, FontsAreReplacedPerLanguage)
{
    struct Case {
        SystemLanguage language;
        const char* defaultFont;
        std::optional<std::string> expected;
    };
    // Korean has neither a table nor a place among the supported languages, yet its font is found:
    // GetFont goes by the language that is set and does not fall back as Localize does. A result
    // without a value means that the default font stays.
    const Case cases[] = {
        {SystemLanguage::Japanese, "NotoSans", "NotoSansCJK"},
        {SystemLanguage::Japanese, "NotoSans-Bold", "NotoSansCJK-Bold"},
        {SystemLanguage::Korean, "NotoSans", "NotoSansCJK"},
        {SystemLanguage::Korean, "NotoSans-Bold", std::nullopt},
        {SystemLanguage::French, "NotoSans", std::nullopt},
        {SystemLanguage::Japanese, "Jost", std::nullopt},
    };
    auto& localization = Make("en-US");
    for (const Case& c : cases) {
        localization.SetCurrentLanguage(c.language);
        EXPECT_EQ(localization.GetFont(c.defaultFont), c.expected)
            << ToString(c.language) << " " << c.defaultFont;
    }
}

TEST_F(LocalizationSystemTest, WithoutSettingsEveryKeyShowsAsItIs)
{
    // The fixture has already written the file, so it is removed before a system exists that could
    // read it.
    std::filesystem::remove(folder / "GameConfig_Localization.json");
    auto& localization = Make("en-US");
    // Make fills the tables by hand, so they are emptied here to leave the system with nothing at
    // all. Initialize must still complete, with Enabled reporting false.
    localization.languageData.clear();
    localization.Initialize();
    EXPECT_TRUE(localization.Initialized());
    EXPECT_FALSE(localization.Enabled());
    EXPECT_EQ(localization.Localize("hello", TextCase::UPPERCASE), "hello");
    EXPECT_TRUE(localization.SupportedLanguages().empty());
    EXPECT_EQ(localization.GetFont("NotoSans"), std::nullopt);
}
