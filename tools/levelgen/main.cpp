// levelgen: draws spot-the-difference levels from recipes.
//
//     levelgen level --theme park --seed 7 [--differences 6] [--level N] [--id ID] [--tutorial]
//                    [--preview] [--modified FILE] OUTDIR
//     levelgen build --shipped content/shipped.json --shipped-out DIR
//                    --store content/store.json --store-out DIR [--jobs N] [--report FILE]
//     levelgen themes

#include "engine/codec/Png.h"
#include "tools/levelcontent/Files.h"
#include "tools/levelcontent/LevelMaker.h"
#include "tools/levelgen/ContentBuild.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace vistrel::levelgen;
namespace content = vistrel::content;

namespace {

// The text ends in a newline, so it goes last in a message and can be printed with fputs, which
// adds none. Options are spelled out again in Level and Build, so a renamed or added option has to
// change in both places.
constexpr const char* Usage
    = "usage:\n"
      "  levelgen level --theme THEME --seed N [--differences N] [--level N] [--id ID]\n"
      "                 [--tutorial] [--preview] [--modified FILE] OUTDIR\n"
      "      Draws one level into OUTDIR (data.json, base.png, mix_1.png ...); --preview\n"
      "      adds preview.png with the differences ringed, --modified writes the whole\n"
      "      modified picture (what levelmaker make takes as its second picture).\n"
      "      --level is the place in the journey (default 1): later levels are harder,\n"
      "      and without --differences it sets their number.\n"
      "  levelgen build [--shipped FILE --shipped-out DIR] [--store FILE --store-out DIR]\n"
      "                 [--jobs N] [--report FILE]\n"
      "      Makes every level of the recipe files; the store also gets index.json.\n"
      "  levelgen themes\n"
      "      Lists the themes.\n";

// Returns the exit status 1, so a command can report and leave in one statement: return Fail(...).
// Messages go to stderr, which keeps them out of the level summary or theme list on stdout.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "levelgen: %s\n", message.c_str());
    return 1;
}

// Options as name -> value (flags map to "1"), the rest as positional arguments.
struct Arguments {
    // Keys keep their leading dashes, so lookups are written as options["--seed"].
    std::map<std::string, std::string> options;
    std::vector<std::string> positional;
    // Empty when parsing succeeded; callers check it before they read anything else.
    std::string error;
};

// Splits the words in one pass. A word in flags stands alone; any other word starting with "--"
// takes the next word as its value, whatever that looks like. "--seed 7 out" gives
// options["--seed"] = "7" and the positional "out". When an option is repeated, the last value
// wins. The flags must be passed with their dashes, since whole words are compared.
Arguments Parse(const std::vector<std::string>& words, const std::vector<std::string>& flags)
{
    Arguments parsed;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (!word.starts_with("--")) {
            parsed.positional.push_back(word);
        } else if (std::find(flags.begin(), flags.end(), word) != flags.end()) {
            parsed.options[word] = "1";
        } else if (i + 1 < words.size()) {
            // Stepping i here keeps the value from being read again as a positional argument or an
            // option.
            parsed.options[word] = words[++i];
        } else {
            // Reached only by an option that is the last word, so the loop ends right after it.
            parsed.error = word + " needs a value";
        }
    }
    return parsed;
}

// The whole text has to be a number: "12" passes, while "12x" stops at the x and fails. Callers
// must not use value after a false result, because it has been overwritten by then.
bool ToNumber(const std::string& text, unsigned long long& value)
{
    char* end = nullptr;
    value = std::strtoull(text.c_str(), &end, 10);
    // Empty text also leaves end at the terminator, so it needs its own test. The minus sign is
    // refused because strtoull would accept it and wrap "-1" round to the largest value.
    return !text.empty() && *end == '\0' && text[0] != '-';
}

// Checks every option before generating, so a bad argument writes no files. The level folder is
// written first, then the optional pictures; if one of those fails, the command returns 1 with the
// folder already written.
int Level(const std::vector<std::string>& words)
{
    Arguments arguments = Parse(words, {"--tutorial", "--preview"});
    if (!arguments.error.empty()) {
        return Fail(arguments.error);
    }
    if (arguments.positional.size() != 1) {
        return Fail(std::string("level needs one OUTDIR\n") + Usage);
    }
    LevelRecipe recipe;
    recipe.theme = Themes::ByName(arguments.options["--theme"]);
    if (recipe.theme == Theme::Count) {
        return Fail("unknown theme \"" + arguments.options["--theme"] + "\" (see levelgen themes)");
    }
    unsigned long long seed = 0, differences = 0, level = 1;
    // A missing --seed reads as an empty string, which ToNumber refuses, so the seed is required
    // without a separate test.
    if (!ToNumber(arguments.options["--seed"], seed)) {
        return Fail("--seed needs a whole number");
    }
    // The place in the journey sets how hard the level is, as in a recipe file.
    if (arguments.options.count("--level")
        && (!ToNumber(arguments.options["--level"], level) || level < 1 || level > 100000)) {
        return Fail("--level needs a whole number from 1");
    }
    // The range check above keeps this cast to int from losing anything. The level has to be set
    // before the next line, which derives the default number of differences from it.
    recipe.level = static_cast<int>(level);
    differences = static_cast<unsigned long long>(LevelGenerator::DifferencesFor(recipe.level));
    // ToNumber replaces the default only when the option is present. The count test comes first
    // because operator[] would add an empty entry for a missing option, and that would fail as a
    // number.
    if (arguments.options.count("--differences")
        && (!ToNumber(arguments.options["--differences"], differences) || differences < 1
            || differences > 15)) {
        return Fail("--differences needs a number from 1 to 15");
    }
    recipe.seed = seed;
    recipe.differences = static_cast<int>(differences);
    recipe.tutorial = arguments.options.count("--tutorial") > 0;
    // Without --id the name is built from the theme and the parsed seed, so "--seed 007" gives an
    // id ending in "-7".
    recipe.id = arguments.options.count("--id")
        ? arguments.options["--id"]
        : std::string(Themes::Name(recipe.theme)) + "-" + std::to_string(seed);

    vistrel::Result<GeneratedLevel> generated = LevelGenerator::Generate(recipe);
    if (!generated) {
        return Fail(generated.ErrorMessage());
    }
    const std::string folder = arguments.positional[0];
    if (vistrel::Result<void> written = content::LevelFolder::Write(folder, generated->level);
        !written) {
        return Fail(written.ErrorMessage());
    }
    if (arguments.options.count("--preview")) {
        vistrel::Result<std::vector<uint8_t>> preview
            = vistrel::Png::Encode(content::LevelMaker::Preview(generated->level));
        if (!preview) {
            return Fail(preview.ErrorMessage());
        }
        if (vistrel::Result<void> written = content::Files::Write(
                std::string(folder) + "/" + content::LevelMaker::PreviewFileName, *preview);
            !written) {
            return Fail(written.ErrorMessage());
        }
    }
    if (arguments.options.count("--modified")) {
        vistrel::Result<std::vector<uint8_t>> modified
            = vistrel::Png::Encode(generated->level.Modified());
        if (!modified) {
            return Fail(modified.ErrorMessage());
        }
        if (vistrel::Result<void> written
            = content::Files::Write(arguments.options["--modified"], *modified);
            !written) {
            return Fail(written.ErrorMessage());
        }
    }
    std::printf("%s: %s, %zu differences (scene %d)\n", folder.c_str(), recipe.id.c_str(),
        generated->differences.size(), generated->attempts);
    for (size_t i = 0; i < generated->differences.size(); ++i) {
        std::printf("  %zu: %s\n", i + 1, generated->differences[i].description.c_str());
    }
    return 0;
}

// Handles the shipped and store recipes one after the other with the same steps, and stops at the
// first error. The report is collected in memory and written only after every requested part has
// succeeded.
int Build(const std::vector<std::string>& words)
{
    Arguments arguments = Parse(words, {});
    if (!arguments.error.empty()) {
        return Fail(arguments.error);
    }
    if (!arguments.positional.empty()) {
        return Fail("build takes only options\n" + std::string(Usage));
    }
    // hardware_concurrency may return 0 when the count is unknown, which the clamp raises to 1. A
    // machine with 16 threads gets 4; going beyond that takes an explicit --jobs.
    int jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    if (arguments.options.count("--jobs")) {
        unsigned long long value = 0;
        if (!ToNumber(arguments.options["--jobs"], value) || value < 1 || value > 64) {
            return Fail("--jobs needs a number from 1 to 64");
        }
        jobs = static_cast<int>(value);
    }
    struct Part {
        const char* recipes;
        const char* output;
        const char* prefix;
        int digits;
        bool index;
    };
    // The option names serve both as lookup keys and as text in the error below. Only the store
    // part asks for an index.
    const Part parts[]
        = {{"--shipped", "--shipped-out", "L", 2, false}, {"--store", "--store-out", "S", 4, true}};
    const auto started = std::chrono::steady_clock::now();
    std::string report;
    // Maps a picture's fingerprint to the place of the first level that has it. It lives outside
    // the loop so that a store level is also compared with the shipped ones.
    std::map<uint64_t, std::string> pictures;
    int levels = 0;
    for (const Part& part : parts) {
        if (!arguments.options.count(part.recipes)) {
            continue;
        }
        // Checked when the loop reaches the part, so a missing --store-out is reported only after
        // the shipped levels have been built.
        if (!arguments.options.count(part.output)) {
            return Fail(std::string(part.recipes) + " needs " + part.output);
        }
        vistrel::Result<std::vector<ContentEntry>> entries
            = ContentBuild::ReadRecipes(arguments.options[part.recipes], part.prefix, part.digits);
        if (!entries) {
            return Fail(entries.ErrorMessage());
        }
        const std::string output = arguments.options[part.output];
        vistrel::Result<std::vector<BuiltLevel>> built
            = ContentBuild::Build(*entries, output, jobs, part.index);
        if (!built) {
            return Fail(built.ErrorMessage());
        }
        for (const BuiltLevel& level : *built) {
            const std::string where = output + "/" + std::to_string(level.number);
            // Two entries drawing one picture would give the player the same level twice.
            auto [existing, added] = pictures.emplace(level.fingerprint, where);
            // A failed emplace leaves the map unchanged and existing points to the earlier level,
            // so the message can name both.
            if (!added) {
                return Fail(where + " has the same picture as " + existing->second
                    + "; give one of them another seed");
            }
            report += where + "  " + level.id + "\n";
            for (const std::string& note : level.notes) {
                report += "    " + note + "\n";
            }
            ++levels;
        }
    }
    if (levels == 0) {
        return Fail(std::string("build needs --shipped or --store\n") + Usage);
    }
    if (arguments.options.count("--report")) {
        if (vistrel::Result<void> written
            = content::Files::WriteText(arguments.options["--report"], report);
            !written) {
            return Fail(written.ErrorMessage());
        }
    }
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("levelgen: %d levels in %.1f s on %d threads\n", levels, seconds, jobs);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty() || words[0] == "--help" || words[0] == "-h") {
        // Help that was asked for is normal output with status 0; a call without words is a usage
        // error, with status 2 and the text on stderr.
        std::fputs(Usage, words.empty() ? stderr : stdout);
        return words.empty() ? 2 : 0;
    }
    const std::string command = words[0];
    // The command is dropped so that Parse does not count it as a positional argument, which would
    // make Level see two and Build one. The copy above is needed because erase shifts the words.
    words.erase(words.begin());
    if (command == "level") {
        return Level(words);
    }
    if (command == "build") {
        return Build(words);
    }
    if (command == "themes") {
        // Relies on the themes being numbered from 0 without gaps and on Count coming after the
        // last of them.
        for (int i = 0; i < static_cast<int>(Theme::Count); ++i) {
            std::printf("%s\n", Themes::Name(static_cast<Theme>(i)));
        }
        return 0;
    }
    return Fail("unknown command " + command + "\n" + Usage);
}
