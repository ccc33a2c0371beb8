#pragma once
// The small object through which game code asks for one address: made for the address
// (with the configured prefix in front), it makes sure the content is on the device,
// then loads it on behalf of a holder. A plain value; it owns nothing but its last entry.
//
//     AssetInjector injector = co_await AssetInjector::Create(ams, "Levels/3/data.json");
//     auto entry = co_await injector.LoadAsset<std::string>(&ams, false);
//     const std::string* text = entry->As<std::string>();       // null: the load failed
//
//     auto base = co_await (co_await AssetInjector::Create(
//         ams, "Levels/3/atlas.spriteatlas[base]")).LoadAsset<RgbaImage>(&ams, false);

#include "framework/assets/AssetManagementSystem.h"

#include <memory>
#include <string>

namespace vistrel {

class AssetInjector {
public:
    // Waits until the address's content is on the device; a failed download throws.
    static Task<AssetInjector> Create(
        AssetManagementSystem& system, std::string address, AssetDownloadOptions options = {});

    Task<void> EnsureAssetDownload(AssetDownloadOptions options = {});
    // The address's entry, held by `from`; `forced` loads it again even when in memory.
    template <ContentAssetType T>
    Task<std::shared_ptr<AssetInMemory>> LoadAsset(const void* from, bool forced = false);
    void UnloadAsset(const void* from, bool instant = false);

    // The full address, prefix included.
    std::string address;
    AssetManagementSystem* system = nullptr;
    // The entry of the last load.
    std::shared_ptr<AssetInMemory> assetInMemory;
};

template <ContentAssetType T>
Task<std::shared_ptr<AssetInMemory>> AssetInjector::LoadAsset(const void* from, bool forced)
{
    co_await EnsureAssetDownload();
    assetInMemory = co_await system->LoadAssetAsync<T>(address, from, forced, -1);
    co_return assetInMemory;
}

} // namespace vistrel
