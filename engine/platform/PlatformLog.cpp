/*
 * Each line goes to the installed writer or, when there is none, to SDL's application log. Write
 * and SetWriter share one writer for the whole process, held in a function-local static, so it
 * exists before its first use.
 */
#include "engine/platform/PlatformLog.h"

#include <SDL2/SDL_log.h>

#include <string>
#include <utility>

namespace vistrel {

namespace {

PlatformLog::Writer& CurrentWriter()
{
    static PlatformLog::Writer writer;
    return writer;
}

} // namespace

void PlatformLog::Write(LogSeverity severity, std::string_view line)
{
    if (auto& writer = CurrentWriter()) {
        writer(severity, line);
        return;
    }
    SDL_LogPriority priority = severity == LogSeverity::Error ? SDL_LOG_PRIORITY_ERROR
        : severity == LogSeverity::Warning                    ? SDL_LOG_PRIORITY_WARN
                                                              : SDL_LOG_PRIORITY_INFO;
    // A string_view need not end in a null character, and SDL wants a C string.
    std::string text(line);
    // Passing the line through "%s" keeps percent signs in it from being read as format
    // directives.
    SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priority, "%s", text.c_str());
}

PlatformLog::Writer PlatformLog::SetWriter(Writer writer)
{
    return std::exchange(CurrentWriter(), std::move(writer));
}

} // namespace vistrel
