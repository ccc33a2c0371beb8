/*
 * Converts between languages and their names through one table. A name's position is its enum
 * number, so the table's order must match the enum's.
 */
#include "framework/variables/SystemLanguage.h"

#include <array>

namespace vistrel {

namespace {

// Indexed by the member's number.
constexpr std::array<std::string_view, 44> Names
    = {"Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech",
        "Danish", "Dutch", "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek",
        "Hebrew", "Hungarian", "Icelandic", "Indonesian", "Italian", "Japanese", "Korean",
        "Latvian", "Lithuanian", "Norwegian", "Polish", "Portuguese", "Romanian", "Russian",
        "SerboCroatian", "Slovak", "Slovenian", "Spanish", "Swedish", "Thai", "Turkish",
        "Ukrainian", "Vietnamese", "ChineseSimplified", "ChineseTraditional", "Unknown", "Hindi"};

} // namespace

std::string_view ToString(SystemLanguage language)
{
    // Compared as a signed number so that negative values are caught too: 10 gives "English",
    // while -1 and 44 give an empty view.
    auto index = static_cast<int32_t>(language);
    if (index < 0 || index >= static_cast<int32_t>(Names.size()))
        return {};
    return Names[static_cast<size_t>(index)];
}

std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name)
{
    // The match is exact and case-sensitive: "english" finds nothing, while "Unknown" is a listed
    // name and returns its member.
    for (size_t i = 0; i < Names.size(); ++i) {
        if (Names[i] == name)
            return static_cast<SystemLanguage>(i);
    }
    return std::nullopt;
}

} // namespace vistrel
