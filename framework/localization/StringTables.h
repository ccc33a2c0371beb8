#pragma once
// The string tables: per language, key -> text. Each language's table is one JSON file,
// a flat object of texts ({"sys_generic_ok": "OK", ...}), so translators edit one
// readable file. A table that cannot be read is logged and the language shows the
// English texts instead, so a broken file never shows the player bare keys.

#include "engine/core/Result.h"
#include "framework/variables/SystemLanguage.h"

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vistrel {

using StringTable = std::map<std::string, std::string, std::less<>>;
using LanguageData = std::map<SystemLanguage, StringTable>;

struct StringTableFile {
    SystemLanguage language;
    std::filesystem::path path;
};

// One table file. A member that is not a text is logged and kept as an empty text (which
// falls back to English); a file that is not a JSON object is an error naming it.
Result<StringTable> ReadStringTable(const std::filesystem::path& path);

// Every listed table; one that cannot be read becomes a copy of the English one.
LanguageData LoadStringTables(const std::vector<StringTableFile>& files);

} // namespace vistrel
