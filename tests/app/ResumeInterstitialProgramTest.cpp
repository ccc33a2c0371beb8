// The interstitial on the way back to the game, end to end: remote settings switch it
// on, a script minimizes the real program's window and restores it, and the analytics
// log tells whether "app_resume" was attempted: after a pause longer than the settings'
// minimum, and not after a shorter one.

#include "app/InputScript.h"
#include "app/Program.h"
#include "app/Project.h"
#include "engine/io/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

using namespace vistrel;

namespace {

// "ad_attempt" events of the log, in order.
std::vector<nlohmann::json> AdAttempts(const std::filesystem::path& log)
{
    std::vector<nlohmann::json> attempts;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_object() && entry.value("event", "") == "ad_attempt")
            attempts.push_back(entry["parameters"]);
    }
    return attempts;
}

} // namespace

TEST(ResumeInterstitialProgramTest, ALongEnoughPauseBringsTheResumeInterstitial)
{
    struct Case {
        int awaySeconds;
        bool attempted;
    };
    for (Case c : {Case{40, true}, Case{10, false}}) {
        SCOPED_TRACE(c.awaySeconds);
        TempFolder folder;
        std::ofstream(folder.Path() / "tuning.json")
            << R"({"Ads_SystemConfig": {"interstitial_start": 0, "min_time_between_ads": 60,)"
               R"( "appopen_enabled": true, "appopen_min_pause": 30}})";
        std::ofstream(folder.Path() / "input.txt")
            << "wait 5\nminimize\nwait " << c.awaySeconds << "\nrestore\nwait 3\n";
        LaunchOptions options;
        options.headless = true;
        options.ads = "fill";
        options.dataDir = (folder.Path() / "data").string();
        options.analyticsLog = (folder.Path() / "analytics.jsonl").string();
        options.remoteConfig = "file://" + (folder.Path() / "tuning.json").string();
        options.script = (folder.Path() / "input.txt").string();
        Program program(options);
        ASSERT_TRUE(program.Start().Ok());
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!program.GetScript()->Finished() && std::chrono::steady_clock::now() < deadline) {
            ASSERT_TRUE(program.Frame());
            program.Http().WaitForActivity(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(program.GetScript()->Finished());
        const std::optional<AdSystemConfig>& settings
            = program.GetProject()->ads.adSystemConfig.Value();
        ASSERT_TRUE(settings);
        EXPECT_TRUE(settings->appopen_enabled) << "the remote settings apply";

        std::vector<nlohmann::json> resumes;
        for (const nlohmann::json& attempt : AdAttempts(options.analyticsLog))
            if (attempt["placement"] == "app_resume")
                resumes.push_back(attempt);
        if (!c.attempted) {
            EXPECT_TRUE(resumes.empty());
            continue;
        }
        ASSERT_EQ(resumes.size(), 1u);
        EXPECT_EQ(resumes[0]["format"], "interstitial");
        EXPECT_EQ(resumes[0]["status"], "success");
        // Back after 5 s and the time away.
        EXPECT_GE(resumes[0]["secondsSinceStart"].get<double>(), 5.0 + c.awaySeconds);
    }
}
