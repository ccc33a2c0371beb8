// The build's own options, read from what a fresh configure of this source tree would
// compile: warnings stop a build only where that was asked for, so a release built with
// the default options (tests on) or by a newer compiler than ours is never stopped by one.

#include "engine/io/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <string>

using namespace vistrel;

namespace {

struct Configured {
    int files = 0;
    int failingOnWarnings = 0;
};

// Configures the tree into `folder` with `options` and counts the files it would compile,
// and those among them that -Werror would stop.
Configured Configure(const std::filesystem::path& folder, const std::string& options)
{
    std::string command = std::string("\"") + VISTREL_CMAKE_COMMAND + "\" -S \""
        + VISTREL_SOURCE_DIR + "\" -B \"" + folder.string() + "\" " + options + " > \""
        + (folder / "configure.log").string() + "\" 2>&1";
    std::filesystem::create_directories(folder);
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    Configured configured;
    std::ifstream in(folder / "compile_commands.json");
    nlohmann::json commands = nlohmann::json::parse(in, nullptr, false);
    EXPECT_TRUE(commands.is_array()) << "no compile commands in " << folder;
    if (!commands.is_array())
        return configured;
    for (const nlohmann::json& entry : commands) {
        ++configured.files;
        if (entry.value("command", "").find(" -Werror") != std::string::npos)
            ++configured.failingOnWarnings;
    }
    return configured;
}

} // namespace

TEST(BuildOptionsTest, WarningsStopOnlyABuildThatAskedForIt)
{
    struct Case {
        const char* name;
        const char* options;
        bool failsOnWarnings;
    };
    const Case cases[] = {
        {"release with the default options", "-DCMAKE_BUILD_TYPE=Release", false},
        {"debug with the default options", "-DCMAKE_BUILD_TYPE=Debug", false},
        {"release that asks for it", "-DCMAKE_BUILD_TYPE=Release -DVISTREL_WERROR=ON", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder build;
        ASSERT_FALSE(build.Path().empty());
        Configured configured = Configure(build.Path() / "build", c.options);
        // The tests are built too: they are part of the default build.
        EXPECT_GT(configured.files, 100);
        EXPECT_EQ(configured.failingOnWarnings, c.failsOnWarnings ? configured.files : 0);
    }
}
