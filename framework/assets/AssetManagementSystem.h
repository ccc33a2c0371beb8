#pragma once
// Level content and other assets by address: downloads what an address needs from the
// content store when it is not on the device yet, and keeps loaded assets in memory,
// shared and counted by holder, until the last holder lets go and the cache time passed.
// It is not the content store: where content lives, how it is fetched and checked is
// ContentStore's. Game code asks through an AssetInjector (AssetInjector.h).
//
//     co_await ams.DownloadDependencies("Levels/25/data.json");
//     auto entry = co_await ams.LoadAssetAsync<std::string>("Levels/25/data.json", &ams);
//     if (const std::string* text = entry->As<std::string>()) Parse(*text);
//     ams.UnloadAsset("Levels/25/data.json", &ams);   // released after the cache time
//
// Downloads report "LogRemoteContentDownload", loads "LogRemoteContentLoad" and errors
// "LogException" through the command facade.

#include "engine/io/ContentStore.h"
#include "framework/assets/AssetInMemory.h"
#include "framework/assets/CancellationToken.h"
#include "framework/assets/QuillmereGameConfig_AssetManagement.h"
#include "framework/logging/ChannelLogger.h"
#include "framework/systems/QuillmereSystemConfigurable.h"
#include "framework/variables/IntVariable.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace vistrel {

// What a download may be given besides its address; the game gives none of it.
struct AssetDownloadOptions {
    // The download's progress, 0 to 1, about every 16 ms while it runs.
    std::function<void(float)> onProgressChanged;
    CancellationToken cancellationToken;
    // Told whether the address is ready: true at once when nothing had to be fetched.
    std::function<void(bool)> onDownloadNeeded;
    // Releases the store's download operation once it ended.
    bool autoReleaseHandle = false;
};

class AssetManagementSystem
    : public QuillmereSystemConfigurable<QuillmereGameConfig_AssetManagement> {
public:
    static constexpr float FallbackCacheTime = 30;

    AssetManagementSystem(SystemContext& context, ContentStore& store);

    // Ready once the store's catalog is current (at once without a remote catalog; a
    // catalog that cannot be fetched leaves the last one in use).
    void Initialize() override;
    // Not ready again, as at the start of the run; a catalog fetch under way is dropped.
    void Reset() override;

    float DefaultCacheTime();
    const std::string& PathPrefix();
    bool IsInResources(std::string_view address);

    // Fetches what the address needs unless it is built in or already on the device.
    // Throws AssetOperationCancelled or AssetContentError (after telling onDownloadNeeded
    // false); the error is reported to analytics.
    Task<void> DownloadDependencies(std::string address, AssetDownloadOptions options = {});

    // The address's entry with `from` among its holders: the one in memory when there is
    // one with its asset, else a new load. A negative cache time means the default. A
    // failed load gives an entry without asset; the next request loads again.
    template <ContentAssetType T>
    Task<std::shared_ptr<AssetInMemory>> LoadAssetAsync(
        std::string address, const void* from, bool forceReload = false, float cacheTime = -1);

    // Drops `from` from the address's holders; when none is left the entry is released,
    // at once when `instant`, else after its cache time unless someone takes it again.
    void UnloadAsset(const std::string& address, const void* from, bool instant = false);

    const std::map<std::string, std::shared_ptr<AssetInMemory>, std::less<>>& InMemory() const
    {
        return _inMemory;
    }
    ContentStore& Store() { return _store; }

    // Set in the project configuration: the player's level, reported with analytics.
    IntVariable* _currentLevel = nullptr;

private:
    std::shared_ptr<AssetInMemory> Reuse(
        const std::string& address, const void* from, bool forceReload, float cacheTime);
    std::shared_ptr<AssetInMemory> NewEntry(
        const std::string& address, const void* from, float cacheTime);
    void StartRelease(const std::shared_ptr<AssetInMemory>& entry, bool instant);
    Task<void> ReleaseAfterCacheTime(AssetInMemory* entry);
    void ReleaseNow(AssetInMemory* entry);
    Task<void> UpdateCatalogThenReady();
    void ReportLoad(bool success, const std::string& address) const;
    int CurrentLevel() const;

    ContentStore& _store;
    std::map<std::string, std::shared_ptr<AssetInMemory>, std::less<>> _inMemory;
    ScheduleHandle _catalogUpdate;
};

// ---- Templates ----------------------------------------------------------------------

template <ContentAssetType T>
Task<std::shared_ptr<AssetInMemory>> AssetManagementSystem::LoadAssetAsync(
    std::string address, const void* from, bool forceReload, float cacheTime)
{
    float keep = cacheTime < 0 ? DefaultCacheTime() : cacheTime;
    if (auto entry = Reuse(address, from, forceReload, keep))
        co_return entry;

    auto entry = NewEntry(address, from, keep);
    if (IsInResources(address)) {
        auto loaded = _store.LoadBuiltIn<T>(address);
        if (loaded)
            entry->asset = std::move(*loaded);
        else
            AssetManagementLogger::Error(loaded.ErrorMessage());
        _inMemory.insert_or_assign(address, entry);
        co_return entry;
    }

    ContentOperation<T> load = _store.LoadAsset<T>(address);
    entry->handle = load;
    // In the table before the wait: a request meanwhile finds it without asset and loads
    // on its own.
    _inMemory.insert_or_assign(address, entry);
    co_await load;
    std::optional<T> result = load.TakeResult();
    ReportLoad(result.has_value(), address);
    if (result)
        entry->asset = std::move(*result);
    else
        AssetManagementLogger::Error(load.Error());
    co_return entry;
}

} // namespace vistrel
