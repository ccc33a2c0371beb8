// The program started with its wall clocks moved (--clock-offset), on one saved game, as a
// person opens tomorrow's deadlines without waiting: lives come back on the moved clock,
// and a later start without the offset is a clock set back, which gains nothing.

#include "FlowSteps.h"
#include "app/Program.h"
#include "app/Project.h"
#include "engine/io/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vistrel;

namespace {

bool NextFrame(Program& program)
{
    return program.Frame();
}

// One headless start on the saved game in `folder`, its clocks moved by `offset`: the
// stock once the saved game is in and the lives have counted the time away; then
// `lose` lives are lost and the program quits, saving.
int LivesAtStart(const std::filesystem::path& folder, TimeSpan offset, int lose = 0)
{
    LaunchOptions options;
    options.headless = true;
    options.dataDir = folder.string();
    options.playLevels = false;
    options.clockOffset = offset;
    Program program(options);
    if (!program.Start().Ok()
        || !vistrel::testing::FramesUntil(
            program, [&] { return program.GetProject()->AllSystemsReady(); }, 3600, NextFrame))
        return -1;
    program.Frame();
    ProjectEconomy& economy = program.GetProject()->economy;
    const int lives = economy.lives.Value();
    if (lose)
        economy.lifeManager.RemoveLives(lose);
    program.Frame();
    program.Lifecycle().RequestQuit();
    program.Frame();
    return lives;
}

} // namespace

TEST(ClockOffsetProgramTest, LivesComeBackOnTheMovedClockAndNotAgainFromGoingBackAndForth)
{
    // Five lives, one back every 20 minutes; the runs take seconds of real time.
    TempFolder data;
    const auto folder = data.Path() / "data";
    const TimeSpan none;
    const TimeSpan twoHours = TimeSpan::FromHours(2);
    ASSERT_EQ(LivesAtStart(folder, none, 2), 5);
    EXPECT_EQ(LivesAtStart(folder, none), 3) << "no time passed on the true clock";
    EXPECT_EQ(LivesAtStart(folder, twoHours, 2), 5) << "two hours later, both are back";
    // Without the offset the clock reads two hours back: the lives' time goes on from the
    // moment the last run saw, so the two lost now come back no sooner.
    EXPECT_EQ(LivesAtStart(folder, none), 3);
    EXPECT_EQ(LivesAtStart(folder, twoHours), 3) << "forward again to the same moment";
}
