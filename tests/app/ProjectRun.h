#pragma once
// One run of the project without screens over the build's assets, its data in a folder
// of the test's: a run on the same folder after another is the next start of the game on
// the same saved game. Its clock is a manual one, stepped by hand.

#include "app/Project.h"
#include "engine/io/KeyValueStoreSqlite.h"
#include "framework/variables/StorageSystem.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace vistrel::testing {

struct ProjectRun {
    // `remoteConfig`: where the run's remote configuration comes from; empty: the
    // assets' own document.
    explicit ProjectRun(const std::filesystem::path& data, std::string remoteConfig = {})
        : project(ProjectServices{frames.clock, frames.scheduler, scene, input, appLifecycle,
            tweens, http, nullptr, std::filesystem::path(VISTREL_BINARY_DIR) / "assets", data, {},
            {}, std::nullopt, nullptr, nullptr, false, nullptr, std::nullopt, {},
            std::move(remoteConfig)})
    {
    }
    std::optional<std::string> Stored(const std::string& key) { return project.store->Get(key); }
    // Starts the project and steps frames until every system is ready: a file:// source is
    // read by the HTTP client's thread, as any other is, and comes back through its poll.
    void StartUntilReady()
    {
        project.Start();
        frames.afterUpdate = [this] { http.Poll(); };
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!project.AllSystemsReady() && std::chrono::steady_clock::now() < deadline) {
            http.WaitForActivity(std::chrono::milliseconds(10));
            frames.Step();
        }
    }

    FrameStepper frames;
    Scene scene{frames.scheduler};
    InputSystem input{scene.Events()};
    AppLifecycle appLifecycle;
    TweenEngine tweens;
    HttpClient http;
    Project project;
};

// A saved game in `folder` holding `stored` (key -> text), as an earlier run (or damage,
// or an edit) left it. False when it could not be written.
inline bool WriteSavedGame(
    const std::filesystem::path& folder, const std::map<std::string, std::string>& stored)
{
    auto opened = KeyValueStoreSqlite::Open(folder / "vistrel.db");
    if (!opened) {
        ADD_FAILURE() << opened.ErrorMessage();
        return false;
    }
    bool written = bool(opened->store->Set(StorageSystem::MarkerKey, "true"));
    for (const auto& [key, value] : stored)
        written = written && opened->store->Set(key, value);
    return written && opened->store->Flush();
}

} // namespace vistrel::testing
