#pragma once
// The device's own log: standard error on the desktop, logcat on Android (through
// SDL's log). Everything the framework logs ends here. Tests swap the writer to read
// the lines back.

#include <functional>
#include <string_view>

namespace vistrel {

enum class LogSeverity { Information, Warning, Error };

class PlatformLog {
public:
    using Writer = std::function<void(LogSeverity, std::string_view)>;

    static void Write(LogSeverity severity, std::string_view line);
    // Replaces the writer; an empty one restores the device log. Returns the old one.
    static Writer SetWriter(Writer writer);
};

} // namespace vistrel
