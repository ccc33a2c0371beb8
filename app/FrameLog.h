#pragma once
// The --frame-log file: one line per frame with the main thread's own work in it (events,
// scheduled work, drawing and presenting; not the pacing wait that follows), what reached
// the screen, and where the game stood, so a run's slow frames can be found and placed
// afterwards (bench/program.sh reads it). A record of the run, not a profiler: it says
// which frames were slow, not why.
//
//     # frame work_ms draw_ms shown level attempts playing
//     412 3.871 2.905 presented 2 2 0
//
// `draw_ms` is the part of the work spent drawing and presenting the picture (on a
// software renderer, mostly rasterising), which tells drawing from the game's own work;
// `shown` is presented, unchanged (the picture on the screen was kept) or hidden (none
// drawn: headless, minimised, paused); `attempts` counts the attempts started so far and
// `playing` is 1 while one runs on the game screen, so a frame with `playing` 0 after the
// first attempt lies between two levels. Lines are buffered and complete once the
// program ends.

#include "engine/core/Result.h"
#include "engine/render/FramePacer.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

namespace vistrel {

struct FrameLogLine {
    int64_t frame = 0;
    double workMilliseconds = 0;
    double drawMilliseconds = 0;
    FramePacer::Shown shown = FramePacer::Shown::Hidden;
    int level = 0;
    int attempts = 0;
    bool playing = false;
};

class FrameLog {
public:
    // Creates (or empties) the file and writes its column line; an error naming the path
    // when it cannot be written.
    static Result<std::unique_ptr<FrameLog>> Open(const std::filesystem::path& path);
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    void Write(const FrameLogLine& line);

private:
    explicit FrameLog(std::ofstream file)
        : _file(std::move(file))
    {
    }
    std::ofstream _file;
};

} // namespace vistrel
