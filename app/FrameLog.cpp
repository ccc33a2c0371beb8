/*
 * Writes one text line per frame to a file that is emptied when opened. Open checks the path and
 * writes the column line, and only then hands out a log, so Write can go straight to the open
 * stream.
 */
#include "app/FrameLog.h"

#include "engine/io/RegularFile.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <iterator>

namespace vistrel {

namespace {

const char* ShownName(FramePacer::Shown shown)
{
    switch (shown) {
    case FramePacer::Shown::Presented:
        return "presented";
    case FramePacer::Shown::Unchanged:
        return "unchanged";
    case FramePacer::Shown::Hidden:
        break;
    }
    return "hidden";
}

} // namespace

Result<std::unique_ptr<FrameLog>> FrameLog::Open(const std::filesystem::path& path)
{
    if (Result<void> usable = RegularFile::CheckWritable(path); !usable)
        return Error{"cannot write the frame log " + path.string() + ": " + usable.ErrorMessage()};
    // Stream calls need not set errno, so an old value could be reported as the cause; zero
    // selects the general message instead.
    errno = 0;
    std::ofstream file(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (file)
        file << "# frame work_ms draw_ms shown level attempts playing\n";
    if (!file)
        return Error{"cannot write the frame log " + path.string() + ": "
            + (errno ? std::strerror(errno) : "cannot open the file")};
    // The constructor is private, which std::make_unique cannot reach.
    return std::unique_ptr<FrameLog>(new FrameLog(std::move(file)));
}

void FrameLog::Write(const FrameLogLine& line)
{
    char text[96];
    // Returns the end of what was written, so no terminator is needed: "412 3.871 2.905 presented
    // 2 2 0" and its newline give 32 bytes.
    auto written = fmt::format_to_n(text, std::size(text) - 1, "{} {:.3f} {:.3f} {} {} {} {}\n",
        line.frame, line.workMilliseconds, line.drawMilliseconds, ShownName(line.shown), line.level,
        line.attempts, line.playing ? 1 : 0);
    _file.write(text, written.out - text);
}

} // namespace vistrel
