// levelmaker: a level folder from two pictures a person made, and a check of any level
// folder before it ships or goes to a level store.
//
//     levelmaker make ORIGINAL.png MODIFIED.png OUTDIR [--id ID] [--threshold T]
//     levelmaker check DIR...

#include "tools/levelcontent/LevelCheck.h"
#include "tools/levelcontent/LevelMaker.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vistrel::content;

namespace {

// The defaults quoted here, 30 and 12, are only text. Make starts from a default-constructed
// ChangeFinderOptions, so a default changed there has to be changed here by hand.
constexpr const char* Usage
    = "usage:\n"
      "  levelmaker make ORIGINAL.png MODIFIED.png OUTDIR [--id ID] [--threshold T]\n"
      "      Finds where MODIFIED differs from ORIGINAL and writes a level folder:\n"
      "      data.json, base.png, mix_1.png ... and preview.png (differences ringed).\n"
      "      --id ID         the level's identifier (default: the folder's name)\n"
      "      --threshold T   colour distance a pixel must change by (default 30)\n"
      "      --merge D       changes closer than D pixels are one difference (default 12)\n"
      "  levelmaker check DIR...\n"
      "      Validates level folders; exits non-zero if any has an error or an\n"
      "      unfair difference (too small, too faint, touching another).\n";

// Returns the exit status 1, so a caller can report a problem and leave in one statement, as in
// "return Fail(...)".
int Fail(const std::string& message)
{
    std::fprintf(stderr, "levelmaker: %s\n", message.c_str());
    return 1;
}

// Accepts text only if strtod consumes all of it: "12.5" passes, while "12px" stops at the p and
// is refused. value is written even when the result is false, so callers must test the result
// first.
bool ParseNumber(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The empty test is needed because strtod converts nothing from "" yet leaves end on the
    // terminating null, which would otherwise count as a full parse.
    return !text.empty() && end && *end == '\0';
}

// Options and paths may come in any order, since whatever is not an option is collected as
// positional. A repeated option keeps its last value. Returns the process exit status.
int Make(const std::vector<std::string>& arguments)
{
    std::vector<std::string> positional;
    // Stays empty when --id is not given, so an explicit empty value is handled exactly like an
    // omitted one.
    std::string id;
    ChangeFinderOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        double number = 0;
        if (argument == "--id") {
            if (!hasValue) {
                return Fail("--id needs a value");
            }
            id = arguments[++i];
        } else if (argument == "--threshold") {
            // The order of these tests matters: hasValue guards the read of the next argument, and
            // ++i steps over the value so the loop does not take it for a path.
            if (!hasValue || !ParseNumber(arguments[++i], number) || number < 0) {
                return Fail("--threshold needs a number of 0 or more");
            }
            options.threshold = number;
        } else if (argument == "--merge") {
            if (!hasValue || !ParseNumber(arguments[++i], number) || number < 0) {
                return Fail("--merge needs a number of pixels");
            }
            // The fraction is dropped, so 12.7 becomes 12 and 0.5 becomes 0.
            options.mergeDistance = static_cast<int>(number);
        } else if (argument.starts_with("--")) {
            return Fail("unknown option " + argument + "\n" + Usage);
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.size() != 3) {
        return Fail(std::string("make needs ORIGINAL.png MODIFIED.png OUTDIR\n") + Usage);
    }
    vistrel::Result<MadeLevel> made
        = LevelMaker::MakeFolder(positional[0], positional[1], positional[2], id, options);
    if (!made) {
        return Fail(made.ErrorMessage());
    }
    std::printf("%s: level \"%s\" with %zu difference%s\n", positional[2].c_str(),
        made->level.id.c_str(), made->level.patches.size(),
        made->level.patches.size() == 1 ? "" : "s");
    // Differences are numbered from 1 in the printed list, while the patches are indexed from 0.
    for (size_t i = 0; i < made->level.patches.size(); ++i) {
        const PixelRect place = made->level.patches[i].Place();
        std::printf("  %zu: %d x %d at (%g, %g)\n", i + 1, place.width, place.height,
            place.CentreX(), place.CentreY());
    }
    // An unfair difference is the author's to judge while painting: make warns, and
    // check (and the build) refuse it.
    CheckReport report = LevelCheck::Run(positional[2]);
    for (const std::string& warning : report.warnings) {
        std::printf("  warning: %s\n", warning.c_str());
    }
    for (const std::string& unfair : report.unfair) {
        std::printf("  warning: %s\n", unfair.c_str());
    }
    for (const std::string& error : report.errors) {
        std::fprintf(stderr, "  error: %s\n", error.c_str());
    }
    // Only errors affect the status. A level whose sole problem is an unfair difference gives 0
    // here.
    return report.errors.empty() ? 0 : 1;
}

int Check(const std::vector<std::string>& folders)
{
    if (folders.empty()) {
        return Fail(std::string("check needs at least one folder\n") + Usage);
    }
    int failed = 0;
    // A folder that does not pass does not stop the loop, so one run reports on every folder
    // named.
    for (const std::string& folder : folders) {
        const CheckReport report = LevelCheck::Run(folder);
        for (const std::string& warning : report.warnings) {
            std::printf("%s: warning: %s\n", folder.c_str(), warning.c_str());
        }
        for (const std::string& error : report.errors) {
            std::fprintf(stderr, "%s: error: %s\n", folder.c_str(), error.c_str());
        }
        // The same findings that Make prints as warnings are labelled errors here and go to
        // stderr.
        for (const std::string& unfair : report.unfair) {
            std::fprintf(stderr, "%s: error: %s\n", folder.c_str(), unfair.c_str());
        }
        if (report.Passed()) {
            std::printf("%s: ok\n", folder.c_str());
        } else {
            ++failed;
        }
    }
    // The count is reduced to 0 or 1 because a raw count could be cut to its low bits as an exit
    // status, making 256 failures look like success.
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Help is recognised only as the first argument; "make --help" reaches Make and is refused as
    // an unknown option.
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h") {
        std::fputs(Usage, arguments.empty() ? stderr : stdout);
        // Status 2 marks a call with no arguments, distinct from the 1 that Fail returns;
        // requested help is a success and goes to stdout.
        return arguments.empty() ? 2 : 0;
    }
    // This has to be a copy, since the erase below shifts the remaining arguments down into the
    // first slot.
    const std::string command = arguments[0];
    arguments.erase(arguments.begin());
    if (command == "make") {
        return Make(arguments);
    }
    if (command == "check") {
        return Check(arguments);
    }
    return Fail("unknown command " + command + "\n" + Usage);
}
