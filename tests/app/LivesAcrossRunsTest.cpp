// The lives across starts of the game on one saved game, as a player meets them: moving
// the device clock back and then right again, before a start or while the game runs,
// gives no lives a true clock would not have given, nor a longer stretch of infinite
// lives; a saved stock comes back within its capacity, and a stamp that cannot be read
// counts as no time passed.

#include "app/Project.h"
#include "engine/io/TempFolder.h"

#include "ProjectRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace vistrel;
using vistrel::testing::ProjectRun;
using vistrel::testing::WriteSavedGame;

namespace {

// 1 June 2026 at the given local time.
DateTime At(int hour, int minute, int second = 0)
{
    return *DateTime::FromParts(2026, 6, 1, hour, minute, second);
}

// One start of the game: the device clock reads `deviceAt` as it starts; `play` is what
// happens in the run (it may move the clock and let time pass); then the game quits.
struct Start {
    DateTime deviceAt;
    std::function<void(ProjectRun&)> play = {};
};

// The stock the last of `starts` finds, all on one saved game.
int LivesAfter(const std::filesystem::path& data, const std::vector<Start>& starts)
{
    int lives = -1;
    for (const Start& start : starts) {
        ProjectRun run(data);
        run.frames.clock.SetLocalNow(start.deviceAt);
        run.project.Start();
        EXPECT_TRUE(run.project.AllSystemsReady());
        run.frames.Step();
        if (start.play)
            start.play(run);
        lives = run.project.economy.lives.Value();
        run.frames.Step();
        run.appLifecycle.RequestQuit();
        run.frames.Step();
    }
    return lives;
}

void LoseTwo(ProjectRun& run)
{
    run.project.economy.lifeManager.RemoveLives(2);
}

// Real time passing in a run, in frames of half a second.
std::function<void(ProjectRun&)> Wait(double seconds)
{
    return [seconds](ProjectRun& run) { run.frames.Run(seconds, 0.5); };
}

} // namespace

TEST(LivesAcrossRunsTest, AClockSetBackAndThenRightGivesNoLivesATrueClockWouldNot)
{
    // Five lives, one back every 20 minutes. Each sequence starts at 10:00 with two lives
    // lost; the last start is on the true clock.
    struct Case {
        const char* name;
        std::vector<Start> starts;
        int lives;
    };
    const Case cases[] = {
        {"an hour back for a start", {{At(10, 0), LoseTwo}, {At(9, 1), Wait(60)}, {At(10, 3)}}, 3},
        {"ten years back for a start",
            {{At(10, 0), LoseTwo}, {At(10, 1).AddDays(-3652), Wait(60)}, {At(10, 3)}}, 3},
        {"an hour back while the game runs",
            {{At(10, 0),
                 [](ProjectRun& run) {
                     run.frames.clock.SetLocalNow(At(9, 0));
                     LoseTwo(run);
                 }},
                {At(10, 2)}},
            3},
        // The life that comes back while the game runs on the set-back clock is the only
        // one of the 21 minutes.
        {"a life back while the clock is an hour behind",
            {{At(10, 0), LoseTwo}, {At(9, 0), Wait(20 * 60 + 30)}, {At(10, 21)}}, 4},
        // The same on a true clock, for comparison.
        {"true clock", {{At(10, 0), LoseTwo}, {At(10, 0), Wait(20 * 60 + 30)}, {At(10, 21)}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder data;
        EXPECT_EQ(LivesAfter(data.Path() / "data", c.starts), c.lives);
    }
}

TEST(LivesAcrossRunsTest, InfiniteLivesEndOnTheLivesOwnTimeWithTheClockSetBack)
{
    TempFolder data;
    bool infiniteAtTheEnd = true;
    LivesAfter(data.Path() / "data",
        {{At(10, 0),
             [](ProjectRun& run) { run.project.economy.lifeManager.GrantInfiniteLives(30); }},
            // Started again with the clock an hour behind: the 30 minutes run from where the
            // last run left them (the game cannot know how long it was closed), not until
            // the device clock reads 10:30.
            {At(9, 5), [&](ProjectRun& run) {
                 LifeManager& lives = run.project.economy.lifeManager;
                 EXPECT_TRUE(lives.HasInfiniteLives());
                 run.frames.Run(31 * 60, 0.5);
                 infiniteAtTheEnd = lives.HasInfiniteLives();
             }}});
    EXPECT_FALSE(infiniteAtTheEnd);
}

TEST(LivesAcrossRunsTest, ASavedStockComesBackWithinItsCapacityAndAnUnreadableStampGivesNoTime)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> stored;
        // Economy_MaxLives from remote configuration; 0: the default 5.
        int remoteMaxLives;
        int lives;
    };
    // Saved at 10:00 of the start (so no time has passed) unless said.
    const std::string justNow = "06/01/2026 10:00:00";
    const std::string stamp = "PlayerData_LastLifeModification";
    const Case cases[] = {
        {"seven saved, five held", {{"PlayerData_Lives", "7"}, {stamp, justNow}}, 0, 5},
        {"capacity lowered to three", {{"PlayerData_Lives", "5"}, {stamp, justNow}}, 3, 3},
        {"unreadable stamp", {{"PlayerData_Lives", "2"}, {stamp, "06/01/2026 1x:00:00"}}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder data;
        const auto folder = data.Path() / "data";
        ASSERT_TRUE(WriteSavedGame(folder, c.stored));
        std::string remote;
        if (c.remoteMaxLives) {
            const auto document = data.Path() / "remote.json";
            std::ofstream(document) << R"({"Economy_MaxLives": ")" << c.remoteMaxLives << "\"}";
            remote = "file://" + document.string();
        }
        ProjectRun run(folder, remote);
        run.frames.clock.SetLocalNow(At(10, 0));
        run.StartUntilReady();
        ASSERT_TRUE(run.project.AllSystemsReady());
        run.frames.Step();
        EXPECT_EQ(run.project.economy.lives.Value(), c.lives);
        run.frames.Step();
        EXPECT_EQ(run.Stored("PlayerData_Lives"), std::to_string(c.lives)) << "and saved";
    }
}
