// The project's start of a run: a new player's hint stock is the configured starting
// amount as it stands once every system is up (after the saved game loaded, when remote
// values arrive), saved at once; a stock saved by an earlier run is never replaced by it.

#include "app/Project.h"
#include "engine/io/TempFolder.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

using namespace vistrel;

namespace {

// A project without screens over the build's assets, its data in `data`.
struct ProjectRun {
    explicit ProjectRun(const std::filesystem::path& data)
        : project(ProjectServices{frames.clock, frames.scheduler, scene, input, appLifecycle,
            tweens, http, nullptr, std::filesystem::path(VISTREL_BINARY_DIR) / "assets", data, {},
            {}, std::nullopt, nullptr, nullptr, false, nullptr, std::nullopt})
    {
    }
    std::optional<std::string> Stored(const std::string& key) { return project.store->Get(key); }

    vistrel::testing::FrameStepper frames;
    Scene scene{frames.scheduler};
    InputSystem input{scene.Events()};
    AppLifecycle appLifecycle;
    TweenEngine tweens;
    HttpClient http;
    Project project;
};

} // namespace

TEST(ProjectTest, AFirstRunStartsWithTheStartingHintsAndALaterRunKeepsTheSavedStock)
{
    TempFolder data;
    struct Case {
        const char* name;
        int remoteStart;
        int expected;
    };
    // The first run takes the starting amount the remote configuration set after the
    // saved game loaded; the second finds the stock the first one saved (spent to 0).
    const Case cases[] = {{"first run", 5, 5}, {"saved stock", 8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectRun run(data.Path() / "data");
        Project& project = run.project;
        Subscription remote = project.storage.onSystemInitialized.Subscribe(
            [&] { project.hintStockStart.SetValue(c.remoteStart); });
        project.Start();
        ASSERT_TRUE(project.AllSystemsReady());
        EXPECT_EQ(project.hintStock.Value(), c.expected);
        run.frames.Step();
        EXPECT_EQ(run.Stored("PlayerData_Hints"), std::to_string(c.expected));

        project.hintStock.SetValue(0);
        run.frames.Step();
    }
}
