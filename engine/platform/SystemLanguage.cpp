/*
 * Converts between SystemLanguage values and their names through one table in which a value's
 * number is its position. Both directions rely on that order, so a new or moved enumerator needs
 * the same change in the table.
 */
#include "engine/platform/SystemLanguage.h"

#include <array>

namespace vistrel {

namespace {

// Indexed by value: the enumeration has no gaps.
constexpr std::array<std::string_view, 43> Names = {"Afrikaans", "Arabic", "Basque", "Belarusian",
    "Bulgarian", "Catalan", "Chinese", "Czech", "Danish", "Dutch", "English", "Estonian", "Faroese",
    "Finnish", "French", "German", "Greek", "Hebrew", "Hungarian", "Icelandic", "Indonesian",
    "Italian", "Japanese", "Korean", "Latvian", "Lithuanian", "Norwegian", "Polish", "Portuguese",
    "Romanian", "Russian", "SerboCroatian", "Slovak", "Slovenian", "Spanish", "Swedish", "Thai",
    "Turkish", "Ukrainian", "Vietnamese", "ChineseSimplified", "ChineseTraditional", "Unknown"};

} // namespace

// A value outside the table gives an empty view; a negative one becomes a huge size_t and fails
// the same bound check.
std::string_view SystemLanguageName(SystemLanguage language)
{
    auto index = static_cast<size_t>(language);
    return index < Names.size() ? Names[index] : std::string_view{};
}

// The match is exact, case included: "English" gives the value 10, "english" gives nullopt.
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name)
{
    for (size_t i = 0; i < Names.size(); ++i) {
        if (Names[i] == name)
            return static_cast<SystemLanguage>(i);
    }
    return std::nullopt;
}

} // namespace vistrel
