/*
 * Turns launch arguments into a LaunchOptions, and prints the help from the same table that drives
 * the parsing. Parse walks the arguments from left to right, looks each name up in the table,
 * works out where its value comes from and hands that value to the entry's apply function, which
 * converts it, stores it and says whether it is acceptable. The small parsers at the top answer
 * bad text with an empty optional, which apply turns into false and Parse into a message for the
 * user. A new switch therefore needs only a table entry and a field to write to.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <functional>
#include <map>
#include <string_view>

namespace vistrel {

namespace {

// Accepts the text only if all of it is one number in Number's range. std::from_chars skips no
// spaces and takes no leading '+', so " 5", "+5" and "" fail, and a '-' is refused for unsigned
// types. Signed types do accept negatives, so callers that need a lower bound check it themselves.
template <typename Number> std::optional<Number> ParseNumber(const std::string& text)
{
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars is content with a numeric prefix: for "12abc" it reports success and stops at
    // 'a'. Comparing the end pointer is what refuses such text, while the error code covers empty
    // and out-of-range input.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "540x960": both sides whole numbers of points, within what a desktop can open.
std::optional<WindowSize> ParseWindowSize(const std::string& text)
{
    // The split is at the first 'x', so in "540x960x2" the height text is "960x2", which
    // ParseNumber refuses. A capital 'X' is not a separator.
    size_t cross = text.find('x');
    if (cross == std::string::npos)
        return std::nullopt;
    auto width = ParseNumber<int>(text.substr(0, cross));
    auto height = ParseNumber<int>(text.substr(cross + 1));
    constexpr int Smallest = 64;
    constexpr int Largest = 16384;
    // Both limits are inclusive: 64x64 and 16384x16384 pass, 63x960 does not. The empty checks
    // must stay in front, since the later comparisons dereference the optionals.
    if (!width || !height || *width < Smallest || *height < Smallest || *width > Largest
        || *height > Largest)
        return std::nullopt;
    return WindowSize{*width, *height};
}

// The longest shift of the wall clocks: ten years either way, more than any deadline of
// the game is away, and well inside the dates the clocks can tell.
constexpr int64_t MaxClockOffsetSeconds = 3660LL * 86400;

// "25h", "-2h", "90m", "-1d12h": an optional sign, then whole numbers each followed by its
// unit, d, h, m or s, largest unit first, each unit at most once.
std::optional<TimeSpan> ParseClockOffset(const std::string& text)
{
    // A view that shrinks from the front as parts are consumed. It points into the caller's
    // string, which outlives this call.
    std::string_view rest = text;
    bool negative = false;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    // Without this, "" or a lone "-" would skip the loop below and pass as a valid offset of zero.
    if (rest.empty())
        return std::nullopt;
    // The two tables run in parallel: a letter's index in Units is the index of its length in
    // UnitSeconds. The order, largest first, is also what enforces the order of units in the text.
    constexpr std::string_view Units = "dhms";
    constexpr int64_t UnitSeconds[] = {86400, 3600, 60, 1};
    size_t nextUnit = 0;
    int64_t seconds = 0;
    while (!rest.empty()) {
        // Unsigned: a sign belongs only in front of the whole offset.
        uint64_t amount = 0;
        auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), amount);
        // The count of digits read is also the index of the unit letter right after them.
        size_t digits = static_cast<size_t>(end - rest.data());
        // When the digits reach the end of the text there is no unit, as in "90" or the tail of
        // "1h30". This has to be settled before rest[digits] is read below.
        if (error != std::errc() || digits == 0 || digits == rest.size())
            return std::nullopt;
        // The search starts after the last unit used, which rules out both repeats and wrong
        // order. After the 'h' of "12h1d", nextUnit is 2, so only 'm' and 's' can still match and
        // 'd' is refused. Skipping a unit is fine, as in "1d30m".
        size_t unit = Units.find(rest[digits], nextUnit);
        if (unit == std::string_view::npos)
            return std::nullopt;
        // Checked before multiplying, so no sum can overflow.
        if (amount > static_cast<uint64_t>(MaxClockOffsetSeconds / UnitSeconds[unit]))
            return std::nullopt;
        seconds += static_cast<int64_t>(amount) * UnitSeconds[unit];
        // Each part can be within the limit while the total is not: "3660d" is exactly the limit,
        // and "3660d1s" is refused here.
        if (seconds > MaxClockOffsetSeconds)
            return std::nullopt;
        nextUnit = unit + 1;
        rest.remove_prefix(digits + 1);
    }
    // The sign applies to the whole sum, not just the first part: "-1d12h" gives 86400 + 43200 =
    // 129600 seconds, so -129600000 milliseconds.
    return TimeSpan::FromMilliseconds((negative ? -seconds : seconds) * 1000);
}

// One row of the table. Its value text does double duty: null or not decides whether Parse expects
// a value, and the text itself is the placeholder shown in the help and in the missing-value
// message.
struct Option {
    const char* value; // nullptr: a flag without a value
    const char* help;
    // Stores the value and returns whether it is acceptable. It may write the field before
    // returning false, which does no harm because Parse then returns an error instead of the
    // options. Flags receive an empty string and ignore it.
    std::function<bool(LaunchOptions&, const std::string&)> apply;
};

// The table is built on the first call and shared from then on, so references to its entries stay
// valid. Being a std::map, it is sorted by name, and Help lists the options in that order whatever
// their order here.
const std::map<std::string, Option>& Options()
{
    static const std::map<std::string, Option> options = {
        {"--data-dir",
            {"DIR", "where the store, caches and logs live",
                [](LaunchOptions& o, const std::string& v) {
                    // An empty folder would quietly mean the default one.
                    o.dataDir = v;
                    return !v.empty();
                }}},
        {"--level-store",
            {"URL", "base address of the level store (http://, https:// or file://)",
                [](LaunchOptions& o, const std::string& v) {
                    o.levelStore = v;
                    return true;
                }}},
        {"--remote-config",
            {"URL",
                "remote tuning, one JSON object of name -> text (http://, https:// or "
                "file://); default: the file shipped in the assets",
                [](LaunchOptions& o, const std::string& v) {
                    o.remoteConfig = v;
                    // Only the prefix is checked, and in lower case only; whether the address
                    // leads anywhere is not known at this point.
                    return v.starts_with("http://") || v.starts_with("https://")
                        || v.starts_with("file://");
                }}},
        {"--headless",
            {nullptr, "no window: dummy video driver and software renderer",
                [](LaunchOptions& o, const std::string&) {
                    o.headless = true;
                    return true;
                }}},
        {"--frames",
            {"N", "quit after N frames (saving, as closing the window does)",
                [](LaunchOptions& o, const std::string& v) {
                    o.frames = ParseNumber<int64_t>(v);
                    // Zero is accepted, negatives are not. The optional is tested first because
                    // text that is not a number leaves it empty.
                    return o.frames && *o.frames >= 0;
                }}},
        {"--screenshot",
            {"PATH", "write the last frame as a PNG",
                [](LaunchOptions& o, const std::string& v) {
                    o.screenshot = v;
                    return true;
                }}},
        {"--analytics-log",
            {"FILE", "write every analytics event as a JSON line",
                [](LaunchOptions& o, const std::string& v) {
                    o.analyticsLog = v;
                    return true;
                }}},
        {"--frame-log",
            {"FILE",
                "write one line per frame: its main-thread work in ms (not the pacing wait), the "
                "part of that spent drawing, whether it was presented, unchanged or hidden, the "
                "level, the attempts started and whether one is being played",
                [](LaunchOptions& o, const std::string& v) {
                    o.frameLog = v;
                    return !v.empty();
                }}},
        {"--clock-offset",
            {"DURATION",
                "move the wall clocks the game reads by DURATION (e.g. 25h, 3d, -2h, 90m, "
                "-1d12h: a sign, then whole d, h, m, s, largest first), as a device clock set "
                "ahead or back; real time and game time are unchanged",
                [](LaunchOptions& o, const std::string& v) {
                    auto offset = ParseClockOffset(v);
                    // The field is a plain TimeSpan, so a failed parse stores zero. Success is
                    // reported separately below, which keeps a valid "0h" apart from bad text.
                    o.clockOffset = offset.value_or(TimeSpan{});
                    return offset.has_value();
                }}},
        {"--level",
            {"N", "make level N the current level first",
                [](LaunchOptions& o, const std::string& v) {
                    o.level = ParseNumber<int>(v);
                    return o.level && *o.level >= 1;
                }}},
        {"--autoplay",
            {nullptr, "a built-in player plays through the real input path",
                [](LaunchOptions& o, const std::string&) {
                    o.autoplay = true;
                    return true;
                }}},
        {"--autoplay-gestures",
            {nullptr,
                "the built-in player also pinches, pans and misses now and then, and asks to leave "
                "a level (then stays, or leaves and starts it again)",
                [](LaunchOptions& o, const std::string&) {
                    // Each of the autoplay variants also turns on the player itself, so it works
                    // without --autoplay. No switch turns a flag back off, so variants combine in
                    // any order.
                    o.autoplay = true;
                    o.autoplayGestures = true;
                    return true;
                }}},
        {"--autoplay-hints",
            {nullptr, "the built-in player also asks for hints now and then after the tutorial",
                [](LaunchOptions& o, const std::string&) {
                    o.autoplay = true;
                    o.autoplayHints = true;
                    return true;
                }}},
        {"--autoplay-timeouts",
            {nullptr,
                "the built-in player also lets a countdown run out now and then, then retries",
                [](LaunchOptions& o, const std::string&) {
                    o.autoplay = true;
                    o.autoplayTimeouts = true;
                    return true;
                }}},
        {"--autoplay-minimize",
            {nullptr,
                "the built-in player also minimizes the window mid-level now and then and "
                "restores it a while later",
                [](LaunchOptions& o, const std::string&) {
                    o.autoplay = true;
                    o.autoplayMinimize = true;
                    return true;
                }}},
        {"--autoplay-popups",
            {nullptr,
                "the built-in player also opens popups mid-level now and then (it spends the "
                "hints, then presses the hint button: no connection, no video, the video, the "
                "hint shop) and reads each a while",
                [](LaunchOptions& o, const std::string&) {
                    o.autoplay = true;
                    o.autoplayPopups = true;
                    return true;
                }}},
        {"--autoplay-refill",
            {nullptr,
                "the built-in player also throws attempts away until its lives run out, then "
                "refills them by video on the level-failed screen and plays on",
                [](LaunchOptions& o, const std::string&) {
                    o.autoplay = true;
                    o.autoplayRefill = true;
                    return true;
                }}},
        {"--script",
            {"FILE",
                "play timed input events from FILE (positions in the 1080x1920 canvas, "
                "or after 'upper'/'lower' in that picture's own units from its top left; "
                "'minimize' and 'restore' steps act on the window)",
                [](LaunchOptions& o, const std::string& v) {
                    o.script = v;
                    return true;
                }}},
        {"--seed",
            {"N", "seed for everything random",
                [](LaunchOptions& o, const std::string& v) {
                    o.seed = ParseNumber<uint64_t>(v);
                    // Any unsigned 64-bit number will do, zero included; the optional keeps a seed
                    // of 0 distinct from no seed given.
                    return o.seed.has_value();
                }}},
        {"--demo-scene",
            {nullptr, "show the engine's widget showcase",
                [](LaunchOptions& o, const std::string&) {
                    o.demoScene = true;
                    return true;
                }}},
        {"--window",
            {"WxH", "open the window W x H points large (default 540x960)",
                [](LaunchOptions& o, const std::string& v) {
                    o.window = ParseWindowSize(v);
                    return o.window.has_value();
                }}},
        {"--ads",
            {"MODE",
                "the demo ad network: fill (every ad loads), nofill (none does), offline (no "
                "connection), slow (slow loads; a shown ad never appears and times out)",
                [](LaunchOptions& o, const std::string& v) {
                    o.ads = v;
                    return v == "fill" || v == "nofill" || v == "offline" || v == "slow";
                }}},
        {"--help",
            {nullptr, "show this help",
                [](LaunchOptions& o, const std::string&) {
                    o.help = true;
                    return true;
                }}},
    };
    return options;
}

} // namespace

// Stops at the first bad argument and returns only its message. The first element is already read
// as an option, so the program's own name must not be in the list. A repeated option is applied
// again, so for a single-valued field the last one wins. --help merely sets a flag: the arguments
// after it are still parsed and can still fail.
Result<LaunchOptions> CommandLine::Parse(const std::vector<std::string>& arguments)
{
    LaunchOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> inlineValue;
        // Splits at the first '=' only, so "--data-dir=a=b" yields the value "a=b". Arguments
        // without the leading dashes are left whole, and the lookup refuses them.
        if (auto equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        auto found = Options().find(name);
        if (found == Options().end())
            return Error{"unknown option '" + arguments[i] + "' (see --help)"};
        const Option& option = found->second;
        std::string value;
        if (option.value) {
            // Tests whether a value was given inline, not whether it has text: "--data-dir="
            // supplies an empty value and does not reach for the next argument.
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < arguments.size()) {
                // Moves the loop index on, so the value is not read again as an option. It is
                // taken whatever it looks like, which is what lets "--clock-offset -2h" work
                // despite the dash.
                value = arguments[++i];
            } else {
                return Error{name + " needs a value: " + option.value};
            }
        } else if (inlineValue) {
            return Error{name + " takes no value"};
        }
        if (!option.apply(options, value))
            return Error{"bad value for " + name + ": '" + value + "'"};
    }
    return options;
}

// Builds the text from the table, one line per option, without wrapping long descriptions.
std::string CommandLine::Help()
{
    std::string text = "Usage: vistrel [options]\n\nOptions:\n";
    for (const auto& [name, option] : Options()) {
        std::string left = "  " + name + (option.value ? std::string(" ") + option.value : "");
        // Pads the left column to 26 characters but keeps at least two spaces before the
        // description. "  --frames N" is 12 long and grows to 26; "  --clock-offset DURATION" is
        // 25, so it grows to 27 and its description starts one column further right.
        left.resize(std::max<size_t>(left.size() + 2, 26), ' ');
        text += left + option.help + "\n";
    }
    return text;
}

} // namespace vistrel
