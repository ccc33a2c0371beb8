#pragma once
// The localization settings file (assets/config/GameConfig_Localization.json): which
// languages the game offers, which device language codes pick each one, where each
// language's string table is, and which font replaces a default font per language.
// Languages are written by name ("French"). The string tables themselves are files of
// their own in assets/localization, one per language.

#include "engine/codec/JsonFields.h"

#include <string>
#include <vector>

namespace vistrel {

struct SupportedLanguageEntry {
    std::string language; // a SystemLanguage name
    std::vector<std::string> codes; // two-letter ISO codes of the device language
    std::string table; // file name of its string table, without ".json"
    VISTREL_JSON_FIELDS(language, codes, table)
};

struct FontReplacement {
    std::string language;
    std::string font;
    VISTREL_JSON_FIELDS(language, font)
};

struct LanguageFonts {
    std::string defaultFont;
    std::vector<FontReplacement> languages;
    VISTREL_JSON_FIELDS(defaultFont, languages)
};

struct QuillmereGameConfig_Localization {
    // In the order the language popup lists them; the first whose codes hold the
    // device's language is chosen on the first game.
    std::vector<SupportedLanguageEntry> supportedLanguages;
    std::vector<LanguageFonts> fonts;
    // Where the tables are authored (a sheet with a key column and one column per
    // language); read only by whoever rebuilds the tables, never by the game.
    std::string sheetId;
    std::string sheetName;
    std::string keyColumn;
    std::vector<std::string> columns;
    VISTREL_JSON_FIELDS(supportedLanguages, fonts, sheetId, sheetName, keyColumn, columns)
};

} // namespace vistrel
