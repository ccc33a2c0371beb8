#pragma once
// The remote configuration part of the project configuration: the service (its activated
// set kept in the store, so it is there before any variable is enabled), the fetch event
// every configurable variable listens to, what configurables are built with, and the
// system that fetches once a run. The tuning variables themselves live in their parts.

#include "framework/events/ValueEvents.h"
#include "framework/remoteconfig/ConfigurableContext.h"
#include "framework/remoteconfig/RemoteConfigService.h"
#include "framework/remoteconfig/RemoteConfigSystem.h"

#include <string>

namespace vistrel {

class Dispatcher;
class HttpClient;
class KeyValueStore;
class StorageSystem;
struct SystemContext;

class ProjectRemoteConfig {
public:
    ProjectRemoteConfig(
        HttpClient& http, KeyValueStore& store, Dispatcher& dispatcher, SystemContext& context);
    ProjectRemoteConfig(const ProjectRemoteConfig&) = delete;
    ProjectRemoteConfig& operator=(const ProjectRemoteConfig&) = delete;

    // `sourceUrl`: where the configuration is fetched from; empty: the installed document.
    void Wire(const std::string& sourceUrl, StorageSystem& storage);

    RemoteConfigService remoteConfigService;
    BoolEvent remoteConfigFetched;
    ConfigurableContext configurables;
    RemoteConfigSystem remoteConfig;
};

} // namespace vistrel
