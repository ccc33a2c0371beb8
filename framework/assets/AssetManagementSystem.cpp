/*
 * Brings content onto the device and manages loaded assets as shared entries, one per address,
 * each with a set of holders. Initialization finishes at once without a remote catalog, otherwise
 * after an attempt to update it. Downloads are polled so that progress and cancellation are
 * handled between waits. When an entry's last holder leaves, it is released immediately or after
 * its cache time, and a new holder arriving during that wait keeps it alive.
 */
#include "framework/assets/AssetManagementSystem.h"

#include "framework/analytics/CustomAnalyticsShortcuts.h"
#include "framework/analytics/RemoteContentAnalyticsCommands.h"
#include "framework/assets/AssetErrors.h"

#include <algorithm>
#include <exception>

namespace vistrel {

namespace {

// How often a running download reports its progress and looks at its token.
constexpr double ProgressInterval = 0.016;

// Cancellation is cooperative: a request takes effect only where this is called.
void ThrowIfCancelled(const AssetDownloadOptions& options, const std::string& address)
{
    if (options.cancellationToken.IsCancellationRequested())
        throw AssetOperationCancelled(address);
}

} // namespace

AssetManagementSystem::AssetManagementSystem(SystemContext& context, ContentStore& store)
    : QuillmereSystemConfigurable("AssetManagementSystem", "GameConfig_AssetManagement", context)
    , _store(store)
{
}

void AssetManagementSystem::Initialize()
{
    QuillmereSystem::Initialize();
    for (const std::string& problem : _store.Problems())
        AssetManagementLogger::Error(problem);
    if (!_store.HasRemoteCatalog()) {
        MarkInitialized();
        return;
    }
    _catalogUpdate = Context().scheduler.Start(UpdateCatalogThenReady());
}

void AssetManagementSystem::Reset()
{
    // Cancelled before the base reset, so that an update still under way does not mark the system
    // initialized afterwards.
    _catalogUpdate.Cancel();
    QuillmereSystem::Reset();
}

Task<void> AssetManagementSystem::UpdateCatalogThenReady()
{
    auto updated = co_await _store.UpdateCatalog();
    // A failed update is only a warning; initialization completes either way.
    if (!updated)
        AssetManagementLogger::Warn(updated.ErrorMessage() + "; using the content known before");
    MarkInitialized();
}

float AssetManagementSystem::DefaultCacheTime()
{
    const auto* settings = config();
    return settings ? settings->_defaultCacheTime : FallbackCacheTime;
}

const std::string& AssetManagementSystem::PathPrefix()
{
    // Static because the function returns a reference, which has to stay valid after the call.
    static const std::string none;
    const auto* settings = config();
    return settings ? settings->_pathPrefix : none;
}

bool AssetManagementSystem::IsInResources(std::string_view address)
{
    // The match is exact and sees the address as passed in, so one coming from an AssetInjector is
    // compared with its prefix included.
    const auto* settings = config();
    return settings
        && std::find(
               settings->assetsInResources.begin(), settings->assetsInResources.end(), address)
        != settings->assetsInResources.end();
}

int AssetManagementSystem::CurrentLevel() const
{
    return _currentLevel ? _currentLevel->Value() : 0;
}

void AssetManagementSystem::ReportLoad(bool success, const std::string& address) const
{
    RemoteContentAnalyticsCommands::Send(
        RemoteContentAnalyticsCommands::LogRemoteContentLoad, success, address, CurrentLevel());
}

// ============================================================================
// Downloads
// ============================================================================

Task<void> AssetManagementSystem::DownloadDependencies(
    std::string address, AssetDownloadOptions options)
{
    // Built-in assets need no download, so this returns without calling any of the option
    // callbacks.
    if (IsInResources(address))
        co_return;
    // Kept for a throw after the try block. Thrown inside it, the error would reach the catch
    // below, which would call onDownloadNeeded a second time and log the failure as an exception
    // too.
    std::string failure;
    try {
        auto size = _store.DownloadSize(address);
        if (!size)
            throw AssetContentError(size.ErrorMessage());
        ThrowIfCancelled(options, address);
        // Nothing is left to fetch: the callback hears true and no download event is sent to
        // analytics.
        if (*size < 1) {
            if (options.onDownloadNeeded)
                options.onDownloadNeeded(true);
            co_return;
        }

        ContentOperation<std::uint64_t> download = _store.DownloadDependencies(address);
        while (!download.IsDone()) {
            if (options.onProgressChanged)
                options.onProgressChanged(static_cast<float>(download.PercentComplete()));
            // Waits in real time, so polling does not depend on the speed of the game clock.
            co_await Context().scheduler.Delay(ProgressInterval, TimeKind::Real);
            ThrowIfCancelled(options, address);
        }
        co_await download;
        ThrowIfCancelled(options, address);

        bool success = download.Status() == ContentStatus::Succeeded && download.Result();
        // The error text is copied before the handle may be released below.
        if (!success)
            failure = download.Error();
        if (options.onDownloadNeeded)
            options.onDownloadNeeded(success);
        if (options.autoReleaseHandle)
            _store.Release(download);
        RemoteContentAnalyticsCommands::Send(
            RemoteContentAnalyticsCommands::LogRemoteContentDownload, success, address,
            CurrentLevel());
    } catch (const std::exception& error) {
        // Reached by a failed size query and by cancellation as well; the caller hears false and
        // then receives the original exception.
        if (options.onDownloadNeeded)
            options.onDownloadNeeded(false);
        AssetManagementLogger::Exception(error, "download of " + address);
        CustomAnalyticsShortcuts::LogException(error, address);
        throw;
    }
    // Reported as a download outcome above; the awaiting code still has to hear of it.
    if (!failure.empty()) {
        AssetManagementLogger::Error(failure);
        throw AssetContentError(failure);
    }
}

// ============================================================================
// Entries in memory
// ============================================================================

std::shared_ptr<AssetInMemory> AssetManagementSystem::Reuse(
    const std::string& address, const void* from, bool forceReload, float cacheTime)
{
    if (forceReload && _inMemory.contains(address))
        UnloadAsset(address, from, true);
    auto found = _inMemory.find(address);
    if (found == _inMemory.end())
        return nullptr;
    // An earlier load that never finished (or failed) is dropped and loaded again.
    if (!found->second->HasAsset()) {
        _inMemory.erase(found);
        return nullptr;
    }
    std::shared_ptr<AssetInMemory> entry = found->second;
    // The latest load decides the cache time for every holder of the entry.
    entry->cacheTime = cacheTime;
    // Holders form a set, so loading twice with the same `from` counts once and a single unload
    // drops it. Adding a holder also stops a waiting release, which checks the set after each
    // frame.
    entry->references.insert(from);
    return entry;
}

// Builds an entry with its first holder but no asset yet. It does not put the entry into
// _inMemory; that is left to the caller.
std::shared_ptr<AssetInMemory> AssetManagementSystem::NewEntry(
    const std::string& address, const void* from, float cacheTime)
{
    auto entry = std::make_shared<AssetInMemory>();
    entry->path = address;
    entry->cacheTime = cacheTime;
    entry->references = {from};
    return entry;
}

void AssetManagementSystem::UnloadAsset(const std::string& address, const void* from, bool instant)
{
    auto found = _inMemory.find(address);
    if (found == _inMemory.end())
        return;
    std::shared_ptr<AssetInMemory> entry = found->second;
    entry->references.erase(from);
    // While another holder remains, the entry and its asset stay in memory, even for an instant
    // unload.
    if (entry->references.empty())
        StartRelease(entry, instant);
}

void AssetManagementSystem::StartRelease(const std::shared_ptr<AssetInMemory>& entry, bool instant)
{
    if (instant) {
        // Stops a timed release that may already be waiting, so it does not release the entry a
        // second time.
        entry->releaseRoutine.Cancel();
        ReleaseNow(entry.get());
        return;
    }
    // The routine gets a raw pointer because the entry owns the routine; a shared pointer inside
    // it would form a cycle that keeps the entry alive.
    entry->releaseRoutine = Context().scheduler.Start(ReleaseAfterCacheTime(entry.get()));
}

// Owned by the entry, so it never outlives it.
Task<void> AssetManagementSystem::ReleaseAfterCacheTime(AssetInMemory* entry)
{
    Clock& clock = Context().clock;
    double start = clock.ScaledTime();
    for (;;) {
        // With a cache time of 5 and a start at 100, time 103 gives 3 elapsed and 2 left, and the
        // release comes on the first frame at 105 or later. A cache time of zero or less releases
        // without waiting. The value is read again each frame, so a change takes effect during the
        // wait.
        double elapsed = clock.ScaledTime() - start;
        if (elapsed >= entry->cacheTime)
            break;
        entry->cacheTimeLeft = static_cast<float>(entry->cacheTime - elapsed);
        co_await Context().scheduler.NextFrame();
        if (!entry->references.empty())
            co_return;
    }
    entry->cacheTimeLeft = 0;
    if (entry->references.empty())
        ReleaseNow(entry);
}

void AssetManagementSystem::ReleaseNow(AssetInMemory* entry)
{
    // Held here: the table may have the last reference, and the entry is still used below.
    std::shared_ptr<AssetInMemory> held;
    auto found = _inMemory.find(entry->path);
    // The table may hold a newer entry under the same path, so the pointers are compared to avoid
    // removing the wrong one.
    if (found != _inMemory.end() && found->second.get() == entry) {
        held = found->second;
        _inMemory.erase(found);
    }
    _store.Release(entry->handle);
    entry->asset.reset();
    // Raised last: subscribers find the asset gone and the entry out of the table, so a load they
    // start does not pick up this entry again.
    entry->objectChanged.Invoke();
}

} // namespace vistrel
