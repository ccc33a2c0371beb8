#pragma once
// The framework system that fetches remote configuration once per run: it fetches from
// its source (or reads the document shipped with the game), activates what came,
// raises the fetch event that every configurable variable re-reads on, and reports
// "remote_config_fetch". It is ready when the fetch has ended, whatever its outcome, or
// at once when its initConditions do not all hold (start-up then does not wait, and the
// fetch still applies when it ends). A failed fetch still raises the event, so the
// variables take the values activated in an earlier run.
//
//     RemoteConfigSystem remote(context, service);     // settings: "GameConfig_RemoteConfig"
//     remote._onFetch = &fetched;
//     remote.sourceUrl = "https://example.org/config.json";
//     remote.dependencies = {{&storage}};              // fetched values win over stored ones

#include "engine/core/Scheduler.h"
#include "framework/events/Conditions.h"
#include "framework/events/ValueEvents.h"
#include "framework/remoteconfig/QuillmereGameConfig_RemoteConfig.h"
#include "framework/remoteconfig/RemoteConfigService.h"
#include "framework/systems/QuillmereSystemConfigurable.h"

#include <chrono>
#include <string>

namespace vistrel {

class RemoteConfigSystem final
    : public QuillmereSystemConfigurable<QuillmereGameConfig_RemoteConfig> {
public:
    RemoteConfigSystem(SystemContext& context, RemoteConfigService& service);

    // Set in the project configuration.
    Conditions initConditions;
    BoolEvent* _onFetch = nullptr;
    // http://, https:// or file://; empty: the document shipped with the game.
    std::string sourceUrl;

    bool Initialized() const override;
    void Initialize() override;
    void Reset() override;

    bool Fetching() const { return _fetching.Active(); }
    RemoteConfigService& Service() { return _service; }
    std::chrono::milliseconds FetchTimeout();

private:
    Task<void> Fetch();
    void Finish(bool activated);

    RemoteConfigService& _service;
    ScheduleHandle _fetching;
    bool _notWaitedFor = false;
};

} // namespace vistrel
