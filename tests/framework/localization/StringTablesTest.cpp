/*
 * Checks how string tables are read from JSON files and how a language with a broken or incomplete
 * table falls back to the English texts. The fixture writes a config that names a table for each
 * language, adds tables that fail in different ways, and diverts the platform log into a list.
 * Tests can then compare both the texts a player would see and the warnings that explain them. The
 * log has to be diverted and its channel opened before any table is loaded, or those warnings
 * would be missed.
 */
#include "framework/localization/StringTables.h"
#include "framework/localization/LocalizationSystem.h"
#include "framework/variables/Dispatcher.h"

#include "engine/platform/PlatformLog.h"
#include "framework/logging/LogUtils.h"
#include "support/FrameStepper.h"
#include "support/TestFifo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vistrel;

namespace {

// A settings folder and a tables folder with one broken table of each kind; the
// localization channel is open and its lines are kept.
class StringTablesTest : public ::testing::Test {
protected:
    StringTablesTest()
        : folder(std::filesystem::temp_directory_path()
            / ("vistrel-tables-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())
                + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
        , resources((std::filesystem::create_directories(folder / "tables"), folder))
        , context{frames.clock, frames.scheduler, resources, {}}
    {
        Write("GameConfig_Localization.json", R"({"supportedLanguages": [
            {"language": "English", "codes": ["en"], "table": "en"},
            {"language": "French", "codes": ["fr"], "table": "fr"},
            {"language": "German", "codes": ["de"], "table": "de"},
            {"language": "Spanish", "codes": ["es"], "table": "es"},
            {"language": "Italian", "codes": ["it"], "table": "it"},
            {"language": "Klingon", "codes": ["tlh"], "table": "tlh"}]})");
        Write("tables/en.json", R"({"play": "Play", "lives": "Lives"})");
        // The trailing comma makes the whole file invalid JSON, so even "play" is lost. In the
        // German table below just one member has the wrong type, and only that entry falls back.
        Write("tables/fr.json", R"({"play": "Jouer", "lives": "Vies",})");
        Write("tables/de.json", R"({"play": "Spielen", "lives": 3})");
        // SetWriter hands back the writer it replaces, which is kept so that the destructor can
        // put it back.
        _previous = PlatformLog::SetWriter(
            [this](LogSeverity, std::string_view line) { lines.emplace_back(line); });
        // Channel settings are not part of the fixture, so they are reset before this one is
        // opened at Warn. Clearing the lines afterwards drops anything logged during the setup.
        LogUtils::ResetChannels();
        LogUtils::SetChannelLogLevel("Localization", LogLevel::Warn);
        lines.clear();
    }
    ~StringTablesTest() override
    {
        // The installed writer captures this and appends to lines, so it must be replaced before
        // the members are destroyed.
        PlatformLog::SetWriter(std::move(_previous));
        LogUtils::ResetChannels();
        std::filesystem::remove_all(folder);
    }

    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(folder / name) << text;
    }
    // Looks for a part of a line, so a test need not spell out the prefix or the temporary path
    // unless it wants to check them.
    bool Logged(const std::string& part) const
    {
        for (const auto& line : lines) {
            if (line.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    vistrel::testing::FrameStepper frames;
    Dispatcher dispatcher{frames.scheduler};
    std::filesystem::path folder;
    BuiltInResources resources;
    SystemContext context;
    LanguageVariable language{dispatcher, "Language", SystemLanguage::English};
    Culture device{"en-US"};
    std::vector<std::string> lines;

private:
    PlatformLog::Writer _previous;
};

} // namespace

TEST_F(StringTablesTest, ABrokenTableIsLoggedAndItsLanguageShowsEnglish)
{
    // Never read, nor waited on for a writer.
    vistrel::testing::TestFifo fifo(folder / "tables/it.json");
    // The tables are read from the folder here, so the FIFO has to stand in place of it.json
    // before Initialize runs.
    LocalizationSystem localization(context, language, device, folder / "tables");
    localization.Initialize();

    struct Case {
        SystemLanguage language;
        const char* play;
        const char* lives;
    };
    const Case cases[] = {
        {SystemLanguage::English, "Play", "Lives"},
        {SystemLanguage::French, "Play", "Lives"}, // not valid JSON
        {SystemLanguage::German, "Spielen", "Lives"}, // one member is not a text
        {SystemLanguage::Spanish, "Play", "Lives"}, // no file
        {SystemLanguage::Italian, "Play", "Lives"}, // a FIFO
    };
    for (const Case& c : cases) {
        localization.SetCurrentLanguage(c.language);
        // Localize is asked directly, so no frame step is needed after the language is set.
        EXPECT_EQ(localization.Localize("play"), c.play) << ToString(c.language);
        EXPECT_EQ(localization.Localize("lives"), c.lives) << ToString(c.language);
        // Falling back affects the texts only: with French chosen, "Play" is shown while the
        // variable still says French.
        EXPECT_EQ(language.Value(), c.language) << "the choice itself is kept";
    }
    EXPECT_TRUE(
        Logged("[LOCALIZATION] " + (folder / "tables/fr.json").string() + ": not valid JSON"));
    EXPECT_TRUE(Logged("French shows the English texts instead"));
    EXPECT_TRUE(Logged("de.json: \"lives\" is not a text; it shows the English text"));
    EXPECT_TRUE(Logged((folder / "tables/es.json").string() + ": cannot be read"));
    EXPECT_TRUE(Logged("it.json is not a regular file (a FIFO)"));
    // True would mean that a read had blocked on the FIFO and had to be let go.
    EXPECT_FALSE(fifo.HadToRelease());
    // An unknown language name is reported and skipped; the other entries of the same list still
    // load, as the cases above show.
    EXPECT_TRUE(Logged("supportedLanguages names \"Klingon\", which is not a language"));
}

TEST_F(StringTablesTest, ATableMustBeAnObject)
{
    Write("tables/list.json", R"(["Play", "Lives"])");
    // The file is valid JSON, but a list has no keys to look texts up by, so it is refused with a
    // message of its own.
    auto table = ReadStringTable(folder / "tables/list.json");
    ASSERT_FALSE(table);
    EXPECT_NE(table.ErrorMessage().find("list.json: expected an object of key -> text"),
        std::string::npos);
}

TEST_F(StringTablesTest, WithoutAnEnglishTableABrokenOneStaysAbsent)
{
    // With no English table in the request there is nothing to fall back to, so French is left out
    // of the result instead of being present with no texts.
    auto data = LoadStringTables({{SystemLanguage::French, folder / "tables/fr.json"}});
    EXPECT_TRUE(data.empty());
    EXPECT_TRUE(Logged("fr.json: not valid JSON"));
}
