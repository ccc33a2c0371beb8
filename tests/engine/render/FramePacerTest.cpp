#include "engine/render/FramePacer.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

TEST(FramePacerTest, WaitsOutTheRestOfTheFrame)
{
    struct Case {
        double framesPerSecond;
        double work;
        double wait;
    };
    for (Case c : {Case{60, 0, 1.0 / 60}, Case{60, 0.010, 1.0 / 60 - 0.010}, Case{60, 0.020, 0},
             Case{30, 0.010, 1.0 / 30 - 0.010}, Case{0, 0.001, 0}}) {
        FramePacer pacer(c.framesPerSecond);
        EXPECT_NEAR(pacer.WaitFor(c.work), c.wait, 1e-9)
            << c.framesPerSecond << " fps, work " << c.work;
    }
}

TEST(FramePacerTest, NeverWaitsWithAFixedStep)
{
    FramePacer pacer(60, FramePacer::Mode::FixedStep);
    EXPECT_EQ(pacer.WaitFor(0), 0);
    EXPECT_EQ(pacer.DelayMilliseconds(0), 0);
}

// A frame that kept the picture did not wait for the display even with vsync, and a
// hidden window's frames come at the hidden rate whatever the target, except when
// stepped by hand.
TEST(FramePacerTest, FramesThatPresentNothingAreSleptOut)
{
    using Mode = FramePacer::Mode;
    using Shown = FramePacer::Shown;
    struct Case {
        Mode mode;
        double framesPerSecond;
        Shown shown;
        double work;
        double wait;
    };
    const double hidden = 1 / FramePacer::HiddenFramesPerSecond;
    const Case cases[] = {
        // A present that waited for the display took about a frame; one that came back
        // at once did not wait, and the frame is slept out.
        {Mode::Vsync, 60, Shown::Presented, 0.016, 0},
        {Mode::Vsync, 60, Shown::Presented, 0.004, 1.0 / 60 - 0.004},
        {Mode::Vsync, 60, Shown::Unchanged, 0.004, 1.0 / 60 - 0.004},
        {Mode::Paced, 60, Shown::Unchanged, 0.004, 1.0 / 60 - 0.004},
        {Mode::Paced, 0, Shown::Unchanged, 0.004, 0},
        {Mode::Paced, 60, Shown::Hidden, 0.004, hidden - 0.004},
        {Mode::Vsync, 60, Shown::Hidden, 0.004, hidden - 0.004},
        {Mode::Paced, 0, Shown::Hidden, 0, hidden},
        {Mode::Paced, 5, Shown::Hidden, 0, 0.2},
        {Mode::Paced, 60, Shown::Hidden, 0.5, 0},
        {Mode::FixedStep, 60, Shown::Hidden, 0, 0},
        {Mode::FixedStep, 60, Shown::Unchanged, 0, 0},
    };
    for (const Case& c : cases) {
        FramePacer pacer(c.framesPerSecond, c.mode);
        EXPECT_NEAR(pacer.WaitFor(c.work, c.shown), c.wait, 1e-9)
            << "mode " << int(c.mode) << ", " << c.framesPerSecond << " fps, shown " << int(c.shown)
            << ", work " << c.work;
    }
}

TEST(FramePacerTest, WholeMillisecondsAverageToTheFrameRate)
{
    FramePacer pacer(60);
    int total = 0;
    for (int frame = 0; frame < 60; ++frame) {
        int delay = pacer.DelayMilliseconds(0.004);
        EXPECT_TRUE(delay == 12 || delay == 13) << delay;
        total += delay;
    }
    // 60 frames of 16.67 ms less 4 ms of work each: 760 ms of sleep in all.
    EXPECT_NEAR(total, 760, 1);

    // A late frame resets the carry instead of shortening the frames after it.
    EXPECT_EQ(pacer.DelayMilliseconds(0.050), 0);
    EXPECT_EQ(pacer.DelayMilliseconds(0.0), 16);
}

} // namespace
} // namespace vistrel
