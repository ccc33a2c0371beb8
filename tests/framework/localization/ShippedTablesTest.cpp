/*
 * Checks the shipped settings and string tables themselves, so a mistake in a translation file
 * fails here and not on a player's screen. Some tests read the files directly and compare them
 * with the settings or with English, which serves as the reference. Others load them through a
 * system made for a device culture and look at the finished texts and fonts. A new language or key
 * therefore has to be added to every place these tests compare.
 */
#include "framework/localization/LocalizationSystem.h"
#include "framework/localization/StringTables.h"
#include "framework/variables/Dispatcher.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace vistrel;

namespace {

const std::filesystem::path Config = std::filesystem::path(VISTREL_SOURCE_DIR) / "assets/config";
const std::filesystem::path Tables
    = std::filesystem::path(VISTREL_SOURCE_DIR) / "assets/localization";

// Directory order is unspecified, so callers must not depend on the order of the result.
std::vector<std::filesystem::path> TableFiles()
{
    std::vector<std::filesystem::path> files;
    for (const auto& file : std::filesystem::directory_iterator(Tables)) {
        if (file.path().extension() == ".json")
            files.push_back(file.path());
    }
    return files;
}

// The game's own settings and tables, as the program loads them.
class ShippedTablesTest : public ::testing::Test {
protected:
    ShippedTablesTest()
        : resources(Config)
        , context{frames.clock, frames.scheduler, resources, {}}
    {
    }

    // Each call destroys the previous system, along with anything still referring to it. The
    // language variable stays, so a test that needs a certain language sets it after this call.
    LocalizationSystem& Make(const char* deviceCulture)
    {
        device = std::make_unique<Culture>(deviceCulture);
        system = std::make_unique<LocalizationSystem>(context, language, *device, Tables);
        system->Initialize();
        return *system;
    }

    vistrel::testing::FrameStepper frames;
    Dispatcher dispatcher{frames.scheduler};
    BuiltInResources resources;
    SystemContext context;
    LanguageVariable language{dispatcher, "Language", SystemLanguage::English};
    std::unique_ptr<Culture> device;
    std::unique_ptr<LocalizationSystem> system;
};

} // namespace

TEST_F(ShippedTablesTest, EveryTableReadsAndIsListedInTheSettings)
{
    auto settings
        = resources.LoadRecord<QuillmereGameConfig_Localization>("GameConfig_Localization");
    ASSERT_TRUE(settings) << settings.ErrorMessage();
    // The result is checked on two levels: above, that loading succeeded, and here, that it holds
    // a record. The loop below reads through both.
    ASSERT_TRUE(*settings);
    std::set<std::string> listed;
    for (const auto& entry : (*settings)->supportedLanguages) {
        EXPECT_TRUE(SystemLanguageFromName(entry.language)) << entry.language;
        // The settings name a table without its extension, so en stands for en.json.
        listed.insert(entry.table + ".json");
    }
    std::set<std::string> files;
    for (const auto& file : TableFiles()) {
        files.insert(file.filename().string());
        auto table = ReadStringTable(file);
        EXPECT_TRUE(table) << table.ErrorMessage();
    }
    // Comparing the sets catches both directions: a table file that no language lists, and a
    // listed table whose file is absent.
    EXPECT_EQ(files, listed);
}

TEST_F(ShippedTablesTest, EveryTableHoldsEveryEnglishKeyAndNothingElse)
{
    auto english = ReadStringTable(Tables / "en.json");
    ASSERT_TRUE(english) << english.ErrorMessage();
    // English is the text shown when a translation is empty, so an empty English entry would leave
    // nothing to show.
    for (const auto& [key, text] : *english)
        EXPECT_FALSE(text.empty()) << "en.json: " << key;

    for (const auto& file : TableFiles()) {
        auto table = ReadStringTable(file);
        ASSERT_TRUE(table) << table.ErrorMessage();
        const std::string name = file.filename().string();
        // A key that is absent shows as the raw key and does not fall back to English, so each
        // table must have them all. An empty translation is allowed by this test.
        for (const auto& [key, text] : *english)
            EXPECT_TRUE(table->contains(key)) << name << " lacks \"" << key << "\"";
        // The reverse check finds keys that were renamed or removed in English but left behind in
        // a translation.
        for (const auto& [key, text] : *table)
            EXPECT_TRUE(english->contains(key))
                << name << " has \"" << key << "\", English has not";
    }
}

TEST_F(ShippedTablesTest, EveryTextFillsWithoutFailure)
{
    // Enough arguments for any text, singular and plural.
    for (const auto& file : TableFiles()) {
        auto table = ReadStringTable(file);
        ASSERT_TRUE(table);
        for (const auto& [key, text] : *table) {
            for (int count : {1, 2, 5}) {
                // Three arguments cover the indexes 0 to 2. A text that used {3} would fail here
                // as out of range, and the list would need to grow with it.
                auto filled = LocalizationFormatter::TryFormat(text, {count, count, count});
                EXPECT_TRUE(filled)
                    << file.filename().string() << " \"" << key << "\": " << filled.ErrorMessage();
            }
        }
    }
}

TEST_F(ShippedTablesTest, EverySupportedLanguageNamesItselfAndIsPickedByItsCode)
{
    // Copied on purpose: the loop calls Make again, which destroys the system this list comes
    // from.
    const std::vector<SupportedLanguage> supported = Make("en-US").SupportedLanguages();
    ASSERT_EQ(supported.size(), 8u);
    for (const auto& entry : supported) {
        ASSERT_FALSE(entry.codes.empty());
        auto& localization = Make(entry.codes.front().c_str());
        // The first language with a matching code wins, so this fails if a language's leading code
        // is also listed by an earlier one.
        EXPECT_EQ(localization.DeviceLanguage(), entry.language);
        std::string key(ToString(entry.language));
        // The language names serve as keys, and every table needs all of them so that a language
        // menu can be shown in any language.
        for (const auto& [language, table] : localization.languageData)
            EXPECT_TRUE(table.contains(key)) << ToString(language) << " lacks " << key;
    }
}

TEST_F(ShippedTablesTest, TurkishUpperCasesWithTheDottedCapital)
{
    auto& localization = Make("tr-TR");
    language.SetValue(SystemLanguage::Turkish);
    EXPECT_EQ(localization.Localize("settings_support", TextCase::UPPERCASE), "BİZE ULAŞIN");
    EXPECT_EQ(localization.Localize("hints_title", TextCase::UPPERCASE), "İPUÇLARI");
    EXPECT_EQ(localization.Localize("lives_title", TextCase::lowercase), "canlar");
    // The table decides the word order: the number comes first here, while the Spanish text for
    // the same key puts it last.
    EXPECT_EQ(localization.Localize("day_number", TextCase::UPPERCASE, {3}), "3. GÜN");
}

TEST_F(ShippedTablesTest, JapaneseTextsKeepTheirScriptAndTakeTheCjkFaces)
{
    auto& localization = Make("ja-JP");
    language.SetValue(SystemLanguage::Japanese);
    // Localize fills before it cases, so the b of the argument becomes a capital too.
    EXPECT_EQ(localization.Localize("settings_version", TextCase::UPPERCASE, {"1.2b"}),
        "バージョン 1.2B");
    EXPECT_EQ(
        localization.Localize("differences_left", TextCase::Smart_TitleCase, {3}), "残り3か所");
    EXPECT_EQ(localization.GetFont("NotoSans"), "NotoSansCJK");
    EXPECT_EQ(localization.GetFont("NotoSans-Bold"), "NotoSansCJK-Bold");
    // The replacement must end with the language: no value means that the default font is used
    // again.
    language.SetValue(SystemLanguage::Italian);
    EXPECT_EQ(localization.GetFont("NotoSans"), std::nullopt);
}

TEST_F(ShippedTablesTest, PluralTextsAgreeWithTheirNumber)
{
    auto& localization = Make("en-US");
    struct Case {
        SystemLanguage language;
        int count;
        const char* expected;
    };
    // Agreement can reach beyond the noun: in Spanish the verb changes as well, from Queda to
    // Quedan. The texts carry these conditions themselves, so the calling code passes only the
    // number.
    const Case cases[] = {
        {SystemLanguage::English, 1, "1 difference left"},
        {SystemLanguage::English, 4, "4 differences left"},
        {SystemLanguage::Spanish, 1, "Queda 1 diferencia"},
        {SystemLanguage::Spanish, 4, "Quedan 4 diferencias"},
        {SystemLanguage::French, 2, "2 différences restantes"},
        {SystemLanguage::Turkish, 4, "4 fark kaldı"},
    };
    for (const Case& c : cases) {
        // One system serves all the cases, since each lookup goes by the language set at that
        // moment.
        language.SetValue(c.language);
        EXPECT_EQ(localization.Localize("differences_left", TextCase::AsIs, {c.count}), c.expected);
    }
}
