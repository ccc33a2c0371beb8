#pragma once
// The level store as the level manager sees it: a base address ending in "levels/"
// (http, https or a file:// folder) under which each level folder holds its data file
// and pictures. It fetches a list of those files all at once through the HTTP client
// under one deadline, reports how many have arrived each frame (and when the network has
// gone quiet), stops the rest as soon as one file fails, and tells analytics which files
// came and which did not. It knows nothing of records or slots; the level manager does.
//
//     LevelDownloads store(http, scheduler, {LevelDownloads::FolderUrl(assets /
//     "levelstore/levels")});
//     DownloadedFiles got = co_await store.DownloadFiles({"21/data.json", "22/data.json"},
//         0, 0.1f, store.BatchDeadline(), {.progress = [](float p) { ... }});
//     if (!got.Complete()) Log(got.problem);   // what did come is still in got.files
//     Result<int> count = co_await store.ReadLevelCount();  // levels/index.json {"count": N}

#include "engine/core/Result.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/io/HttpClient.h"

#include <chrono>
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
    // All the files of one batch (a window of levels: data files, then pictures) within
    // this time, however slowly they trickle in; what has not come by then is stopped.
    std::chrono::milliseconds batchDeadline{30'000};
    // The player is told the game waits for the network once this long has passed with
    // less than QuietBytes arriving and no file finishing.
    std::chrono::milliseconds quietAfter{3'000};
    // CDN hosts, "name" or "name:port", that the store may redirect its files to; the
    // scheme never changes. None by default: a store answers from its own host, and a
    // redirect elsewhere fails the file until the host is listed here.
    std::vector<std::string> redirectHosts{};

    static HttpOptions DefaultHttpOptions();
};

// Who hears of a download while it runs; either may be empty.
struct DownloadWatch {
    // Each frame in which the number of finished files changed.
    std::function<void(float)> progress;
    // True once the network has gone quiet, false when data flows again or the download
    // ends.
    std::function<void(bool)> waiting;
};

// What one download brought: every file that arrived whole, and why the others did not.
struct DownloadedFiles {
    // Entry i: the body of path i; none when it failed, was stopped by the deadline, or
    // was cancelled because another file had failed.
    std::vector<std::optional<std::vector<std::uint8_t>>> files;
    // Entries of paths the store answered with 404 (not there at all).
    std::vector<size_t> notFound;
    // Empty when every file came; otherwise the cause, for the log: the deadline, a
    // file's HTTP status, a connection failure.
    std::string problem;

    bool Complete() const { return problem.empty(); }
};

class LevelDownloads {
public:
    // Each file's contents, in the order of the paths asked for.
    using Files = std::vector<std::vector<std::uint8_t>>;
    // What "vtl_image_download" and the caller's progress are told.
    static constexpr std::string_view EventName = "vtl_image_download";
    // Progress offset meaning "report nothing".
    static constexpr float NoProgress = -1;
    // Less than this in LevelStoreSettings::quietAfter reads as a network gone quiet.
    static constexpr std::uint64_t QuietBytes = 1024;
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
    void SetBatchDeadline(std::chrono::milliseconds deadline)
    {
        _settings.batchDeadline = deadline;
    }
    std::chrono::milliseconds BatchDeadlineLength() const { return _settings.batchDeadline; }
    void SetRedirectHosts(std::vector<std::string> hosts)
    {
        _settings.redirectHosts = std::move(hosts);
    }
    Scheduler& GetScheduler() { return _scheduler; }

    // A batch started now must be done by this moment (the clock's machine time, seconds).
    double BatchDeadline() const;
    // The deadline has passed.
    bool Passed(double deadline) const;
    // "the batch's deadline of 30 s passed " + `when`: why a batch stopped.
    std::string DeadlineProblem(std::string_view when) const;

    // Starts every file at once. Each frame in which the number of finished files f (of
    // n) changed, reports progressOffset + progressTotal * f / n (unless progressOffset
    // is NoProgress, which also keeps the waiting reports quiet). The first file that
    // fails stops the others, and so does the deadline (machine time, as BatchDeadline
    // gives). Then sends one "vtl_image_download" event for the files that came and one
    // for those that failed (each only when there are some; files stopped because
    // another failed are in neither). No retry.
    Task<DownloadedFiles> DownloadFiles(std::vector<std::string> paths, float progressOffset,
        float progressTotal, double deadline, DownloadWatch watch = {});
    // The same, all or nothing, with a deadline of its own: none when any file failed.
    Task<std::optional<Files>> DownloadMultipleFiles(std::vector<std::string> paths,
        float progressOffset, float progressTotal, std::function<void(float)> report = {});

    // True only when the store answers that it does not have the file (404); false when
    // it has it or cannot say.
    Task<bool> Lacks(std::string path);

    // The number of level folders the store says it holds ("index.json", {"count": N});
    // an error when the file cannot be fetched or N is not an integer from 1 to
    // MaxLevelCount.
    Task<Result<int>> ReadLevelCount();

    // "file:///abs/path/" for a folder, characters that URLs do not allow escaped.
    static std::string FolderUrl(const std::filesystem::path& folder);
    // The base address with exactly one final slash.
    static std::string WithFinalSlash(std::string url);

private:
    // A GET of `path` under the base address, with the store's limits and redirects.
    HttpRequest Request(std::string_view path) const;

    HttpClient& _http;
    Scheduler& _scheduler;
    LevelStoreSettings _settings;
};

} // namespace vistrel
