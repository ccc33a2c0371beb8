#pragma once
// Spaces frames evenly when nothing else does (no vsync, as with the software renderer):
// after a frame's work it says how long to sleep until the next frame is due. With vsync
// it waits only after frames that presented nothing (presenting is what waits for the
// display) or whose present plainly did not wait; in headless runs stepped by a fixed time it never
// waits. A hidden window's frames come at a lower rate, and their wait ends early when an event
// comes in. It does not measure the frame's work; the frame loop hands it the time that took.

namespace vistrel {

class FramePacer {
public:
    enum class Mode {
        Paced, // sleep out the rest of each frame
        Vsync, // presenting already waits for the display
        FixedStep, // headless and stepped by hand: run as fast as possible
    };
    // What a frame did on the display.
    enum class Shown {
        Presented, // a new picture
        Unchanged, // the picture on the screen was kept, so nothing waited for the display
        Hidden, // nothing: the window is minimised or hidden, or the app is in the background
    };
    // A hidden window's frames: few enough to cost next to nothing, often enough (and
    // well inside the clock's longest frame) that timers and saves keep up.
    static constexpr double HiddenFramesPerSecond = 10;
    // Some renderers say they wait for the display and do not (an offscreen or virtual
    // display's GL): a presented frame shorter than this share of a frame did not wait,
    // so it is slept out like an unsynchronised one rather than spinning a core.
    static constexpr double PresentWaitedShare = 0.75;

    explicit FramePacer(double framesPerSecond = 60, Mode mode = Mode::Paced);

    Mode GetMode() const { return _mode; }
    void SetMode(Mode mode) { _mode = mode; }
    double FramesPerSecond() const { return _framesPerSecond; }
    // Zero or less: unlimited.
    void SetFramesPerSecond(double framesPerSecond);
    double FrameSeconds() const;

    // Seconds left of the frame after `workSeconds` of work; zero when not pacing.
    double WaitFor(double workSeconds, Shown shown = Shown::Presented) const;
    // The same in whole milliseconds, carrying what rounding left over into the next
    // frame so that frames average out to the target rate.
    int DelayMilliseconds(double workSeconds, Shown shown = Shown::Presented);
    // Sleeps for DelayMilliseconds(workSeconds, shown); a hidden frame's sleep ends as
    // soon as an event is waiting, so a restored window answers at once.
    void Wait(double workSeconds, Shown shown = Shown::Presented);

private:
    double _framesPerSecond;
    Mode _mode;
    double _carry = 0;
};

} // namespace vistrel
