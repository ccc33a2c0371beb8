#pragma once
// The device's content by address: what ships with the game (a folder with its
// catalog.json) and what a remote catalog lists, downloaded over HttpClient into a
// cache folder, checked against the catalog's size and SHA-256, and kept between runs.
// It hands out texts, raw bytes and decoded pictures; it does not count references or
// keep loaded assets in memory (the framework's asset management does).
//
//     ContentStore store(http, scheduler, {assets / "content", "https://cdn/catalog.json",
//         data / "content-cache"});
//     co_await store.UpdateCatalog();                       // once per run; offline keeps the last
//     store.DownloadSize("Levels/25/data.json");            // 0 when built in or cached
//     auto download = store.DownloadDependencies("Levels/25/data.json");
//     auto text = store.LoadAsset<std::string>("Levels/25/data.json");
//     auto base = store.LoadAsset<RgbaImage>("Levels/25/atlas.spriteatlas[base]");
//
// Content that is both built in and listed remotely with the same hash is read from the
// built-in folder; a remote entry with another hash replaces the built-in one. A file is
// kept in the cache only after its size and hash matched; a cached file that no longer
// matches when read is deleted, so the next download fetches it again. Loads always end
// in a later frame than the one they were asked in, as a platform's asynchronous load.
// Given worker threads, a load reads, checks and decodes its file there and ends when the
// main thread's mailbox hands its result back, never inside the call that asked for it.

#include "engine/codec/Png.h"
#include "engine/codec/RgbaImage.h"
#include "engine/core/Result.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/core/WorkerPool.h"
#include "engine/io/ContentCatalog.h"
#include "engine/io/ContentOperation.h"
#include "engine/io/HttpClient.h"

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel {

struct ContentStoreSettings {
    // The shipped content and its catalog.json; empty: nothing is built in.
    std::filesystem::path builtInFolder;
    // An http, https or file URL of a remote catalog; its files are named relative to
    // the folder the catalog is in. Empty: no downloadable content.
    std::string remoteCatalogUrl;
    // Downloaded files and the last remote catalog; created when needed. Needed with a
    // remote catalog.
    std::filesystem::path cacheFolder;
    // Pictures over these are refused before any pixel memory is taken.
    PngLimits imageLimits;
    HttpOptions httpOptions;
    // Where loads read and decode their files; none: on the main thread, in the frame.
    WorkerPool* workers = nullptr;
};

// What LoadAsset can turn content into.
template <typename T>
concept ContentAssetType = std::same_as<T, std::string> || std::same_as<T,
    std::vector<std::uint8_t>> || std::same_as<T, RgbaImage>;

class ContentStore {
public:
    // Reads the built-in catalog and the remote catalog kept from the last run.
    ContentStore(HttpClient& http, Scheduler& scheduler, ContentStoreSettings settings);
    // Stops every download and load; their operations end as failed.
    ~ContentStore();
    ContentStore(const ContentStore&) = delete;
    ContentStore& operator=(const ContentStore&) = delete;

    // What was wrong with the catalogs read so far (for the log); empty when nothing was.
    const std::vector<std::string>& Problems() const { return _problems; }
    bool HasRemoteCatalog() const { return !_settings.remoteCatalogUrl.empty(); }

    // Fetches the remote catalog and keeps it for the next run; cached files it no
    // longer lists are deleted. On failure the previous catalog stays in use.
    Task<Result<void>> UpdateCatalog();

    // Bytes that must be downloaded before the address can be loaded: 0 when it is built
    // in or cached. An error for an address that is missing or whose entry was refused.
    Result<std::uint64_t> DownloadSize(std::string_view address) const;
    // Fetches what the address needs; the result is the number of bytes downloaded.
    // Two downloads of one address at once share one transfer.
    ContentOperation<std::uint64_t> DownloadDependencies(const std::string& address);
    // Loads the address as T, downloading it first when needed.
    template <ContentAssetType T> ContentOperation<T> LoadAsset(const std::string& address);
    // Stops the operation and drops its result.
    void Release(ContentHandle& operation) { operation.Release(); }

    // A built-in resource by address, read now; never looks at remote content.
    template <ContentAssetType T> Result<T> LoadBuiltIn(std::string_view address) const;

    const ContentCatalog& BuiltInCatalog() const { return _builtIn; }
    const std::optional<ContentCatalog>& RemoteCatalog() const { return _remote; }

private:
    struct Located {
        ContentEntry entry;
        bool builtIn = false;
    };
    Result<Located> Locate(std::string_view address) const;
    Result<ContentEntry> LocateBuiltIn(std::string_view address) const;
    std::filesystem::path CachePath(const ContentEntry& entry) const;
    std::filesystem::path CachedCatalogPath() const;
    bool IsCached(const ContentEntry& entry) const;
    Result<std::vector<std::uint8_t>> ReadBuiltIn(const ContentEntry& entry) const;
    Result<std::uint64_t> Keep(
        const ContentEntry& entry, const std::string& address, const HttpResponse& response) const;
    void PruneCache() const;
    void Track(const std::shared_ptr<detail::ContentOperationState>& state);
    // Where an address's bytes can be read once it is on the device: a plain value, so a
    // worker can read it while the store goes on (or goes away).
    struct Readable {
        ContentEntry entry;
        std::filesystem::path folder;
        std::filesystem::path path;
        bool builtIn = false;
    };
    // Finds the address and downloads it when it is not on the device yet.
    Task<Result<Readable>> MakeReadable(std::string address, bool waitAFrame);
    Readable ReadableBuiltIn(const ContentEntry& entry) const;
    static Result<std::vector<std::uint8_t>> Read(const Readable& readable);
    template <ContentAssetType T>
    Task<void> RunLoad(std::string address, detail::ContentResultState<T>* state);
    template <ContentAssetType T>
    static Result<T> Decode(
        std::string_view address, std::vector<std::uint8_t> bytes, const PngLimits& limits);

    HttpClient& _http;
    Scheduler& _scheduler;
    ContentStoreSettings _settings;
    std::string _remoteBase;
    ContentCatalog _builtIn;
    std::optional<ContentCatalog> _remote;
    std::vector<std::string> _problems;
    std::map<std::string, std::weak_ptr<detail::ContentResultState<std::uint64_t>>, std::less<>>
        _downloads;
    std::vector<std::weak_ptr<detail::ContentOperationState>> _operations;
};

// ---- Templates ----------------------------------------------------------------------

template <ContentAssetType T>
Result<T> ContentStore::Decode(
    std::string_view address, std::vector<std::uint8_t> bytes, const PngLimits& limits)
{
    if constexpr (std::same_as<T, std::string>) {
        return std::string(bytes.begin(), bytes.end());
    } else if constexpr (std::same_as<T, std::vector<std::uint8_t>>) {
        return bytes;
    } else {
        auto image = Png::Decode(bytes, limits);
        if (!image)
            return Error{
                std::string(address) + " is not a usable picture: " + image.ErrorMessage()};
        return std::move(*image);
    }
}

template <ContentAssetType T>
ContentOperation<T> ContentStore::LoadAsset(const std::string& address)
{
    auto state = std::make_shared<detail::ContentResultState<T>>();
    Track(state);
    state->work = _scheduler.Start(RunLoad<T>(address, state.get()));
    return ContentOperation<T>(std::move(state));
}

// The state owns this task, so it lives exactly as long as the task runs.
template <ContentAssetType T>
Task<void> ContentStore::RunLoad(std::string address, detail::ContentResultState<T>* state)
{
    WorkerPool* workers = _settings.workers;
    // A worker's answer comes back through the mailbox in a later call anyway; without
    // one the load waits a frame itself.
    Result<Readable> readable = co_await MakeReadable(address, !workers);
    if (!readable) {
        state->Fail(readable.ErrorMessage());
        co_return;
    }
    auto load = [address, limits = _settings.imageLimits, from = std::move(*readable)] {
        auto bytes = Read(from);
        return bytes ? Decode<T>(address, std::move(*bytes), limits)
                     : Result<T>(Error{bytes.ErrorMessage()});
    };
    // The awaiter is named and awaited on its own: GCC 12 destroys temporaries of a
    // full-expression that suspends (a conditional, a call around co_await) twice.
    std::optional<Result<T>> asset;
    if (workers) {
        auto reading = workers->Run(std::move(load));
        Result<T> read = co_await reading;
        asset.emplace(std::move(read));
    } else {
        asset.emplace(load());
    }
    if (!*asset) {
        state->Fail(asset->ErrorMessage());
        co_return;
    }
    state->result.emplace(std::move(**asset));
    state->Succeed();
}

template <ContentAssetType T> Result<T> ContentStore::LoadBuiltIn(std::string_view address) const
{
    auto entry = LocateBuiltIn(address);
    if (!entry)
        return Error{entry.ErrorMessage()};
    auto bytes = ReadBuiltIn(*entry);
    if (!bytes)
        return Error{bytes.ErrorMessage()};
    return Decode<T>(address, std::move(*bytes), _settings.imageLimits);
}

} // namespace vistrel
