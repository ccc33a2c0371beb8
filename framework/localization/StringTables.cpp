/*
 * Loads the string tables in two passes. Each file is first read and checked on its own, and a
 * language whose file fails is only noted; the noted ones are then filled from English. A failed
 * file is logged, and loading carries on with the rest.
 */
#include "framework/localization/StringTables.h"

#include "engine/io/RegularFile.h"
#include "framework/logging/ChannelLogger.h"

#include <nlohmann/json.hpp>

namespace vistrel {

Result<StringTable> ReadStringTable(const std::filesystem::path& path)
{
    // A table is some tens of kilobytes; nothing but a regular file is read.
    constexpr std::uint64_t MaxTableBytes = 16 * 1024 * 1024;
    FileBytes read = RegularFile::Read(path, MaxTableBytes);
    if (!read.Ok())
        return Error{path.string() + ": cannot be read (" + read.error + ")"};

    nlohmann::json json;
    try {
        json = nlohmann::json::parse(read.bytes);
    } catch (const nlohmann::json::parse_error& error) {
        return Error{path.string() + ": not valid JSON (" + error.what() + ")"};
    }
    if (!json.is_object())
        return Error{path.string() + ": expected an object of key -> text"};

    StringTable table;
    for (const auto& [key, value] : json.items()) {
        if (value.is_string()) {
            table.emplace(key, value.get<std::string>());
            continue;
        }
        LocalizationLogger::Error(
            path.string() + ": \"" + key + "\" is not a text; it shows the English text");
        table.emplace(key, std::string());
    }
    return table;
}

LanguageData LoadStringTables(const std::vector<StringTableFile>& files)
{
    LanguageData data;
    std::vector<SystemLanguage> broken;
    for (const auto& file : files) {
        auto table = ReadStringTable(file.path);
        if (!table) {
            LocalizationLogger::Error(table.ErrorMessage());
            broken.push_back(file.language);
            continue;
        }
        // A language listed twice keeps only the later table; the two are not merged.
        data[file.language] = std::move(*table);
    }
    auto english = data.find(SystemLanguage::English);
    // Waits for the full list because English may come after a broken file: French failing first
    // still finds English loaded second.
    for (SystemLanguage language : broken) {
        // With no English table loaded, a broken language gets no entry in the result.
        if (language == SystemLanguage::English || english == data.end())
            continue;
        LocalizationLogger::Error(
            std::string(ToString(language)) + " shows the English texts instead");
        // Inserting into a std::map leaves the english iterator valid.
        data[language] = english->second;
    }
    return data;
}

} // namespace vistrel
