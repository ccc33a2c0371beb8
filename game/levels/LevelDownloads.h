#pragma once
// The level store as the level manager sees it: a base address ending in "levels/"
// (http, https or a file:// folder) under which each level folder holds its data file
// and pictures. It fetches a list of those files all at once through the HTTP client,
// reports how many have arrived each frame, and tells analytics which files came and
// which did not. It knows nothing of records or slots; the level manager does.
//
//     LevelDownloads store(http, scheduler, {LevelDownloads::FolderUrl(assets /
//     "levelstore/levels")}); auto files = co_await store.DownloadMultipleFiles({"21/data.json",
//     "22/data.json"}, 0, 0.1f,
//         [](float progress) { ... });                      // none: some file failed
//     Result<int> count = co_await store.ReadLevelCount();  // levels/index.json {"count": N}

#include "engine/core/Result.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/io/HttpClient.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel {

struct LevelStoreSettings {
    // Ends in "levels/" (a missing final slash is added).
    std::string baseUrl;
    // Per file: a level's pictures are a few hundred kilobytes, so half a minute is a
    // dead connection rather than a slow one; a host that does not answer at all is
    // given up on after ten seconds. Files over 16 MB are refused while they arrive
    // (the largest picture the engine decodes is far below that once compressed).
    HttpOptions httpOptions = DefaultHttpOptions();

    static HttpOptions DefaultHttpOptions();
};

class LevelDownloads {
public:
    // Each file's contents, in the order of the paths asked for.
    using Files = std::vector<std::vector<std::uint8_t>>;
    // What "vtl_image_download" and the caller's progress are told.
    static constexpr std::string_view EventName = "vtl_image_download";
    // Progress offset meaning "report nothing".
    static constexpr float NoProgress = -1;
    // More level folders than any store holds: a larger count is a broken index.json.
    static constexpr int MaxLevelCount = 1'000'000;
    static bool IsLevelCount(int64_t count) { return count >= 1 && count <= MaxLevelCount; }

    LevelDownloads(HttpClient& http, Scheduler& scheduler, LevelStoreSettings settings);
    LevelDownloads(const LevelDownloads&) = delete;
    LevelDownloads& operator=(const LevelDownloads&) = delete;

    const std::string& BaseUrl() const { return _settings.baseUrl; }
    void SetBaseUrl(std::string url);
    std::string Url(std::string_view path) const { return _settings.baseUrl + std::string(path); }
    const HttpOptions& Options() const { return _settings.httpOptions; }
    void SetHttpOptions(HttpOptions options) { _settings.httpOptions = std::move(options); }
    Scheduler& GetScheduler() { return _scheduler; }

    // Starts every file at once. Each frame in which the number of finished files f (of
    // n) changed, reports progressOffset + progressTotal * f / n (unless progressOffset
    // is NoProgress). Then sends one "vtl_image_download" event for the files that came
    // and one for those that did not (each only when there are some). None when any
    // file failed; no time limit beyond each file's own, no retry.
    Task<std::optional<Files>> DownloadMultipleFiles(std::vector<std::string> paths,
        float progressOffset, float progressTotal, std::function<void(float)> report = {});

    // The number of level folders the store says it holds ("index.json", {"count": N});
    // an error when the file cannot be fetched or N is not an integer from 1 to
    // MaxLevelCount.
    Task<Result<int>> ReadLevelCount();

    // "file:///abs/path/" for a folder, characters that URLs do not allow escaped.
    static std::string FolderUrl(const std::filesystem::path& folder);
    // The base address with exactly one final slash.
    static std::string WithFinalSlash(std::string url);

private:
    HttpClient& _http;
    Scheduler& _scheduler;
    LevelStoreSettings _settings;
};

} // namespace vistrel
