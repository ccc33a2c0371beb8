/*
 * Parses the arguments, then runs the program unless they fail to parse or ask for help.
 */
#include "app/CommandLine.h"
#include "app/Program.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Leaves out argv[0], so a bare start gives an empty list.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    auto options = vistrel::CommandLine::Parse(arguments);
    if (!options) {
        std::fprintf(stderr, "vistrel: %s\n", options.ErrorMessage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(vistrel::CommandLine::Help().c_str(), stdout);
        return 0;
    }
    // Moved from here, so `options` must not be read afterwards.
    vistrel::Program program(std::move(options).Value());
    return program.Run();
}
