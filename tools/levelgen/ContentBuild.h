#pragma once
// Turns recipe files into level folders: the shipped levels (content/shipped.json into
// Levels/<A>/) and the embedded level store (content/store.json into levels/<N>/ plus
// index.json with the store's size). An entry is either a generator recipe (theme, seed,
// differences) or a folder a person made with levelmaker, which is checked and copied.
// Levels are made on several threads; the output does not depend on their number.

#include "engine/core/Result.h"
#include "tools/levelgen/LevelGenerator.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vistrel::levelgen {

struct ContentEntry {
    // Folder number in the output, from 1.
    int number = 0;
    std::optional<LevelRecipe> recipe;
    // A hand-made level folder, when there is no recipe.
    std::filesystem::path folder;
};

struct BuiltLevel {
    int number = 0;
    std::string id;
    // One line per difference, for the build report.
    std::vector<std::string> notes;
    // Fingerprint of the base picture, to catch two entries that draw the same picture.
    uint64_t fingerprint = 0;
};

class ContentBuild {
public:
    // Reads a recipe file. Generated levels without an "id" get `idPrefix` + the number
    // padded to `digits` + "-" + theme; relative "folder" paths are taken from the file's
    // own folder.
    static Result<std::vector<ContentEntry>> ReadRecipes(
        const std::filesystem::path& file, const std::string& idPrefix, int digits);

    // Makes every entry into `output`/<number>/, replacing what was there; numbered
    // folders beyond the entries are removed. With `writeIndex` also writes index.json.
    static Result<std::vector<BuiltLevel>> Build(const std::vector<ContentEntry>& entries,
        const std::filesystem::path& output, int jobs, bool writeIndex);

    static constexpr const char* IndexFileName = "index.json";
};

} // namespace vistrel::levelgen
