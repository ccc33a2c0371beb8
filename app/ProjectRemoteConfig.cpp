#include "app/ProjectRemoteConfig.h"

#include "framework/variables/StorageSystem.h"

#include <chrono>

namespace vistrel {

ProjectRemoteConfig::ProjectRemoteConfig(
    HttpClient& http, KeyValueStore& store, Dispatcher& dispatcher, SystemContext& context)
    : remoteConfigService(http, store)
    , configurables{dispatcher, remoteConfigService, remoteConfigFetched}
    , remoteConfig(context, remoteConfigService)
{
}

void ProjectRemoteConfig::Wire(const std::string& sourceUrl, StorageSystem& storage)
{
    remoteConfig._onFetch = &remoteConfigFetched;
    remoteConfig.sourceUrl = sourceUrl;
    // Fetched values replace stored ones, so the fetch follows the load.
    remoteConfig.dependencies = {{&storage}};
    // The fetch's own time-out ends a dead source's wait; this covers a fetch that never
    // ends at all.
    remoteConfig._useFailsafe = true;
    remoteConfig._forceInitTime
        = std::chrono::duration<float>(remoteConfig.FetchTimeout()).count() + 1;
}

} // namespace vistrel
