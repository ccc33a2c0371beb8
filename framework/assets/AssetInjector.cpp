/*
 * Ties one prefixed address to the asset system and forwards download and unload requests for it.
 */
#include "framework/assets/AssetInjector.h"

namespace vistrel {

Task<AssetInjector> AssetInjector::Create(
    AssetManagementSystem& system, std::string address, AssetDownloadOptions options)
{
    AssetInjector injector;
    injector.system = &system;
    // The prefix is added only here. Later calls use the stored address as it is, so it must not
    // be prefixed again.
    injector.address = system.PathPrefix() + address;
    co_await injector.EnsureAssetDownload(std::move(options));
    co_return injector;
}

Task<void> AssetInjector::EnsureAssetDownload(AssetDownloadOptions options)
{
    co_await system->DownloadDependencies(address, std::move(options));
}

void AssetInjector::UnloadAsset(const void* from, bool instant)
{
    system->UnloadAsset(address, from, instant);
}

} // namespace vistrel
