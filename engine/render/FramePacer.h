#pragma once
// Spaces frames evenly when nothing else does (no vsync, as with the software renderer):
// after a frame's work it says how long to sleep until the next frame is due. With vsync,
// or in headless runs stepped by a fixed time, it never waits. It does not measure time
// itself; the frame loop hands it the time the frame's work took.

namespace vistrel {

class FramePacer {
public:
    enum class Mode {
        Paced, // sleep out the rest of each frame
        Vsync, // presenting already waits for the display
        FixedStep, // headless and stepped by hand: run as fast as possible
    };

    explicit FramePacer(double framesPerSecond = 60, Mode mode = Mode::Paced);

    Mode GetMode() const { return _mode; }
    void SetMode(Mode mode) { _mode = mode; }
    double FramesPerSecond() const { return _framesPerSecond; }
    // Zero or less: unlimited.
    void SetFramesPerSecond(double framesPerSecond);
    double FrameSeconds() const;

    // Seconds left of the frame after `workSeconds` of work; zero when not pacing.
    double WaitFor(double workSeconds) const;
    // The same in whole milliseconds, carrying what rounding left over into the next
    // frame so that frames average out to the target rate.
    int DelayMilliseconds(double workSeconds);
    // Sleeps for DelayMilliseconds(workSeconds).
    void Wait(double workSeconds);

private:
    double _framesPerSecond;
    Mode _mode;
    double _carry = 0;
};

} // namespace vistrel
