/*
 * Reads a JSON list of levels into entries and turns each entry into a numbered folder of level
 * files. ReadRecipes settles the numbers, difficulty and ids, and stops at the first bad entry.
 * Build then clears out surplus folders and lets worker threads take entries from a shared
 * counter; each level is generated or copied by BuildOne and held to the same check either way.
 * Results land in one slot per entry and are read only after the threads have joined, so reports
 * and failures keep the order of the list.
 */
#include "tools/levelgen/ContentBuild.h"

#include "tools/levelcontent/Files.h"
#include "tools/levelcontent/LevelCheck.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

namespace vistrel::levelgen {

namespace {

// Pads with zeros on the left: 7 with 3 digits gives "007". A longer number is kept whole, so 1234
// with 3 digits stays "1234".
std::string Padded(int number, int digits)
{
    std::string text = std::to_string(number);
    return std::string(
               static_cast<size_t>(std::max(0, digits - static_cast<int>(text.size()))), '0')
        + text;
}

// Folds in the bytes one by one, so their order counts as well as their values; the unsigned
// product simply wraps at 64 bits. Only pixel bytes go in, not the width or height.
uint64_t Fingerprint(const RgbaImage& image)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (uint8_t byte : image.rgba) {
        hash = (hash ^ byte) * 0x100000001b3ull;
    }
    return hash;
}

// Gathers every error and every unfairness into one message, a line for each, so a level's
// problems can be seen in one go.
Result<void> Checked(const std::filesystem::path& folder)
{
    const content::CheckReport report = content::LevelCheck::Run(folder);
    if (report.Passed()) {
        return {};
    }
    std::string message = folder.string() + " fails its check:";
    for (const std::string& problem : report.errors) {
        message += "\n  " + problem;
    }
    for (const std::string& problem : report.unfair) {
        message += "\n  " + problem;
    }
    return Error{message};
}

// Runs on several threads at once, so it must touch no shared state and write only inside its own
// `folder`. Failures go back as an Error for Build to collect.
Result<BuiltLevel> BuildOne(const ContentEntry& entry, const std::filesystem::path& folder)
{
    BuiltLevel built;
    built.number = entry.number;
    std::error_code error;
    // Starts from an empty folder; otherwise an earlier level with more differences would leave
    // its extra patch files behind.
    std::filesystem::remove_all(folder, error);
    if (entry.recipe) {
        Result<GeneratedLevel> generated = LevelGenerator::Generate(*entry.recipe);
        if (!generated) {
            return Error{generated.ErrorMessage()};
        }
        if (Result<void> written = content::LevelFolder::Write(folder, generated->level);
            !written) {
            return Error{written.ErrorMessage()};
        }
        // A drawn level is held to the same checks as a hand-made one, the game's own
        // among them: the game would refuse it otherwise.
        if (Result<void> checked = Checked(folder); !checked) {
            return Error{checked.ErrorMessage()};
        }
        built.id = generated->level.id;
        built.fingerprint = Fingerprint(generated->level.base);
        for (size_t i = 0; i < generated->differences.size(); ++i) {
            const Difference& difference = generated->differences[i];
            // Reads like "1: kind, description (64 x 48 at 120, 300)", counting from 1 and giving
            // the patch's size before its position.
            built.notes.push_back(std::to_string(i + 1) + ": "
                + DifferencePlanner::Name(difference.kind) + ", " + difference.description + " ("
                + std::to_string(difference.patch.width) + " x "
                + std::to_string(difference.patch.height) + " at "
                + std::to_string(difference.patch.x) + ", " + std::to_string(difference.patch.y)
                + ")");
        }
        return built;
    }
    // Checked where it lies, before anything is copied, so a faulty hand-made level puts no files
    // into the output.
    if (Result<void> checked = Checked(entry.folder); !checked) {
        return Error{checked.ErrorMessage()};
    }
    Result<content::Level> level = content::LevelFolder::Read(entry.folder);
    if (!level) {
        return Error{level.ErrorMessage()};
    }
    // Copied file by file, so the author's preview and notes stay out of the game.
    std::filesystem::create_directories(folder, error);
    std::vector<std::string> names{
        content::LevelFolder::DataFileName, content::LevelFolder::BaseFileName};
    // Patch files are numbered from 0, one for each patch the level was read with.
    for (size_t i = 0; i < level->patches.size(); ++i) {
        names.push_back(content::LevelFolder::PatchFileName(static_cast<int>(i)));
    }
    for (const std::string& name : names) {
        std::filesystem::copy_file(entry.folder / name, folder / name,
            std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            return Error{
                (entry.folder / name).string() + ": cannot be copied (" + error.message() + ")"};
        }
    }
    built.id = level->id;
    built.fingerprint = Fingerprint(level->base);
    built.notes.push_back("hand-made, from " + entry.folder.string());
    return built;
}

} // namespace

Result<std::vector<ContentEntry>> ContentBuild::ReadRecipes(
    const std::filesystem::path& file, const std::string& idPrefix, int digits)
{
    Result<std::string> text = content::Files::ReadText(file);
    if (!text) {
        return Error{text.ErrorMessage()};
    }
    // Parsing with exceptions turned off gives a discarded value for malformed text, which the
    // next test turns into an Error.
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("levels")
        || !json["levels"].is_array()) {
        return Error{file.string() + ": expected a JSON object with a \"levels\" array"};
    }
    // The journey's number of the file's first level (the store's follow the shipped
    // ones), which sets how hard its levels are.
    const nlohmann::json first = json.value("firstLevel", nlohmann::json(1));
    if (!first.is_number_integer() || first.get<int>() < 1) {
        return Error{file.string() + ": \"firstLevel\" must be a whole number from 1"};
    }
    std::vector<ContentEntry> entries;
    for (const nlohmann::json& item : json["levels"]) {
        ContentEntry entry;
        // Hand-made folders count too, since they are also pushed into `entries`; the numbers
        // therefore run from 1 without gaps.
        entry.number = static_cast<int>(entries.size()) + 1;
        const std::string where = file.string() + ": level " + std::to_string(entry.number);
        if (!item.is_object()) {
            return Error{where + " is not an object"};
        }
        if (item.contains("folder")) {
            if (!item["folder"].is_string()) {
                return Error{where + ": \"folder\" must be a path"};
            }
            // An absolute path replaces the parent folder when joined. `recipe` stays empty, which
            // is how BuildOne tells a hand-made level.
            entry.folder = file.parent_path() / item["folder"].get<std::string>();
            entries.push_back(std::move(entry));
            continue;
        }
        LevelRecipe recipe;
        const std::string themeName = item.value("theme", "");
        recipe.theme = Themes::ByName(themeName);
        if (recipe.theme == Theme::Count) {
            return Error{where + ": unknown theme \"" + themeName + "\""};
        }
        // Refuses negative and fractional numbers as well as a missing seed.
        if (!item.contains("seed") || !item["seed"].is_number_unsigned()) {
            return Error{where + ": \"seed\" must be a whole number"};
        }
        recipe.seed = item["seed"].get<uint64_t>();
        // The place in the whole journey, unlike the folder number: with "firstLevel" 101, the
        // third entry gets 101 + 3 - 1 = 103 but still goes into folder 3.
        recipe.level = first.get<int>() + entry.number - 1;
        // The default depends on the level just worked out and passes through the same 1 to 15
        // test as a written value.
        const nlohmann::json differences = item.value(
            "differences", nlohmann::json(LevelGenerator::DifferencesFor(recipe.level)));
        if (!differences.is_number_integer() || differences.get<int>() < 1
            || differences.get<int>() > 15) {
            return Error{where + ": \"differences\" must be a whole number from 1 to 15"};
        }
        recipe.differences = differences.get<int>();
        recipe.tutorial = item.value("tutorial", false);
        // An "id" in the file is taken as it is. Otherwise prefix "s", entry 7, 3 digits and theme
        // "farm" give "s007-farm".
        recipe.id = item.value("id", idPrefix + Padded(entry.number, digits) + "-" + themeName);
        entry.recipe = recipe;
        entries.push_back(std::move(entry));
    }
    // An empty list would make Build treat every numbered folder in the output as surplus and
    // remove it.
    if (entries.empty()) {
        return Error{file.string() + ": no levels"};
    }
    return entries;
}

Result<std::vector<BuiltLevel>> ContentBuild::Build(const std::vector<ContentEntry>& entries,
    const std::filesystem::path& output, int jobs, bool writeIndex)
{
    std::error_code error;
    std::filesystem::create_directories(output, error);
    if (error) {
        return Error{output.string() + ": cannot create folder (" + error.message() + ")"};
    }
    // Numbered folders an earlier, longer recipe list left behind.
    std::vector<std::filesystem::path> stale;
    // Folders are collected first and removed afterwards, as deleting entries during the walk
    // could affect what the iterator still returns.
    for (const auto& item : std::filesystem::directory_iterator(output, error)) {
        const std::string name = item.path().filename().string();
        // Only folders named with digits alone are considered, so others are left in place. Nine
        // digits at most keep std::stoi within an int.
        if (!item.is_directory() || name.empty() || name.size() > 9
            || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const int number = std::stoi(name);
        // With 12 entries, folders 0 and 13 are surplus while 12 stays, to be replaced by
        // BuildOne.
        if (number < 1 || number > static_cast<int>(entries.size())) {
            stale.push_back(item.path());
        }
    }
    for (const std::filesystem::path& path : stale) {
        std::filesystem::remove_all(path, error);
    }

    // Sized before the threads start and never resized, so each thread can write its own slots
    // without a lock.
    std::vector<std::optional<Result<BuiltLevel>>> results(entries.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // The atomic increment hands each index to exactly one thread. A thread stops at the first
        // index past the end.
        for (size_t i = next++; i < entries.size(); i = next++) {
            results[i] = BuildOne(entries[i], output / std::to_string(entries[i].number));
        }
    };
    std::vector<std::thread> threads;
    // At least one thread even for zero or negative `jobs`; with none, the slots would stay empty
    // and could not be read below.
    for (int i = 0; i < std::max(1, jobs); ++i) {
        threads.emplace_back(worker);
    }
    for (std::thread& thread : threads) {
        // Joining makes the slots complete and visible here, and has to happen before the locals
        // the worker refers to go away.
        thread.join();
    }

    std::vector<BuiltLevel> built;
    std::string failures;
    for (const auto& result : results) {
        if (!result->Ok()) {
            failures += (failures.empty() ? "" : "\n") + result->ErrorMessage();
        } else {
            built.push_back(result->Value());
        }
    }
    // One failure withholds the whole list and the index, but only after every entry was tried, so
    // the message names all failing levels.
    if (!failures.empty()) {
        return Error{failures};
    }
    if (writeIndex) {
        nlohmann::ordered_json index;
        index["count"] = entries.size();
        if (Result<void> written
            = content::Files::WriteText(output / IndexFileName, index.dump(2) + "\n");
            !written) {
            return Error{written.ErrorMessage()};
        }
    }
    return built;
}

} // namespace vistrel::levelgen
