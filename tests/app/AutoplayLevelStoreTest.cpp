// The built-in player on a hostile level store served from 127.0.0.1, launched from the
// command line's own words (--level-store http://127.0.0.1:PORT/levels/ --level N
// --autoplay): a level ahead that the store fails, or an index.json that claims more
// levels than the store holds, never keeps the player from the levels it can play.

#include "app/CommandLine.h"
#include "app/Program.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/io/TempFolder.h"

#include "game/levels/LevelLoadingSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace vistrel;
using vistrel::testing::BuiltLevelStore;
using vistrel::testing::ContentServer;

namespace {

// The levels won, in the order the analytics log says.
std::vector<int> LevelsWon(const std::string& log)
{
    std::vector<int> won;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json entry = nlohmann::json::parse(line);
        if (entry.value("event", "") == "level_won")
            won.push_back(entry["parameters"]["level_id"].get<int>());
    }
    return won;
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

struct Case {
    std::string title;
    std::function<void(ContentServer&)> breakStore;
    int level = 0;
    std::vector<int> won;
};

} // namespace

TEST(AutoplayLevelStoreTest, AHostileStoreNeverKeepsThePlayerFromTheLevelsItCanPlay)
{
    const Case cases[] = {
        // Level 28 is in the window of each of the first levels.
        {"a level ahead answers HTTP 500",
            [](ContentServer& server) { server.Fail("levels/28/data.json", 500); }, 21,
            {21, 22, 23}},
        // The store holds 60: levels 61 and 62 repeat folders 1 and 2.
        {"index.json claims 70 levels",
            [](ContentServer& server) {
                server.Replace("levels/index.json", Bytes(R"({"count": 70})"));
            },
            59, {59, 60, 61, 62}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.title);
        ContentServer server(BuiltLevelStore());
        test.breakStore(server);
        server.Start();
        TempFolder data;
        const std::string log = (data.Path() / "analytics.jsonl").string();
        Result<LaunchOptions> options = CommandLine::Parse({"--headless", "--autoplay", "--seed",
            "5", "--data-dir", (data.Path() / "data").string(), "--analytics-log", log,
            "--level-store", server.Url("levels/"), "--level", std::to_string(test.level)});
        ASSERT_TRUE(options.Ok()) << options.ErrorMessage();
        Program program(*options);
        ASSERT_TRUE(program.Start().Ok());
        Project& project = *program.GetProject();

        // The player wins a level in well under 3000 frames of the game's time.
        const int64_t frames = 3000 * static_cast<int64_t>(test.won.size());
        bool toldNoConnection = false;
        for (int64_t frame = 1; frame < frames && program.Frame(); ++frame) {
            program.Http().WaitForActivity(std::chrono::milliseconds(1));
            toldNoConnection = toldNoConnection
                || project.ui.CurrentState() == &project.playFlow->states.noConnectionState;
            // Reading the log every frame would be slow; once a second of game time will do.
            if (frame % 60 == 0 && LevelsWon(log).size() >= test.won.size())
                break;
        }

        std::vector<int> won = LevelsWon(log);
        ASSERT_GE(won.size(), test.won.size());
        won.resize(test.won.size());
        EXPECT_EQ(won, test.won);
        EXPECT_FALSE(toldNoConnection);
    }
}
