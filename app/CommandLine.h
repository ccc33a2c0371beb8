#pragma once
// The program's command line: what tests, tools and players may set at launch. Parsing
// never exits the program; it returns the options or a message for the user.

#include "engine/core/DateTime.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vistrel {

struct WindowSize {
    int width = 0;
    int height = 0;
};

struct LaunchOptions {
    std::string dataDir;
    std::string levelStore;
    std::string remoteConfig;
    bool headless = false;
    std::optional<int64_t> frames;
    std::string screenshot;
    std::string analyticsLog;
    // One line per frame: its main-thread work time, what it showed, where the game stood.
    std::string frameLog;
    std::optional<int> level;
    // How far the wall clocks the game reads (local and UTC) are moved from the machine's,
    // as a device clock set ahead or back would be; real time and game time are not.
    TimeSpan clockOffset;
    bool autoplay = false;
    // The built-in player also zooms, pans and taps beside the differences now and then.
    bool autoplayGestures = false;
    // The built-in player also presses the hint button now and then on the levels after
    // the tutorial.
    bool autoplayHints = false;
    // The built-in player also lets a level's countdown run out now and then, answers the
    // out-of-time offer and plays the retry.
    bool autoplayTimeouts = false;
    // The built-in player also minimizes the window mid-level now and then and restores it
    // a while later.
    bool autoplayMinimize = false;
    // The built-in player also opens popups over a level now and then (the hint button with
    // its stock spent: no connection, no video, the video and the hint shop) and reads them
    // a while.
    bool autoplayPopups = false;
    // The built-in player also gives levels up until its lives run out, refills them by
    // video and plays on.
    bool autoplayRefill = false;
    std::string script;
    std::optional<uint64_t> seed;
    bool demoScene = false;
    // The window's size in points at launch; none: a phone-shaped 540 x 960.
    std::optional<WindowSize> window;
    // The demo ad network's behaviour: "fill", "nofill", "offline" or "slow"; empty: as
    // its settings file says.
    std::string ads;
    // Not a command-line switch: tests that drive the project's screens and level loading
    // themselves turn the straight-into-play flow off.
    bool playLevels = true;
    // Not a command-line switch: tests stand a nearly full disk in with the bytes the
    // store's files may still grow by; 0: whatever the disk has.
    int64_t storeDiskRoom = 0;
    bool help = false;
};

class CommandLine {
public:
    static Result<LaunchOptions> Parse(const std::vector<std::string>& arguments);
    static std::string Help();
};

} // namespace vistrel
