#include "framework/remoteconfig/RemoteConfigSystem.h"

#include "framework/analytics/CustomAnalyticsShortcuts.h"
#include "framework/logging/ChannelLogger.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace vistrel {

namespace {

const char* StatusName(RemoteConfigFetchStatus status)
{
    switch (status) {
    case RemoteConfigFetchStatus::Success:
        return "success";
    case RemoteConfigFetchStatus::Failure:
        return "failure";
    case RemoteConfigFetchStatus::Pending:
        return "pending";
    }
    return "pending";
}

void ReportStatus(const RemoteConfigFetchState& state)
{
    std::vector<Parameter> parameters{Parameter("status", StatusName(state.status))};
    if (state.status == RemoteConfigFetchStatus::Failure)
        parameters.emplace_back("reason", ToReasonName(state.reason));
    CustomAnalyticsShortcuts::LogEvent("remote_config_fetch", std::move(parameters));
}

} // namespace

RemoteConfigSystem::RemoteConfigSystem(SystemContext& context, RemoteConfigService& service)
    : QuillmereSystemConfigurable("RemoteConfigSystem", "GameConfig_RemoteConfig", context)
    , _service(service)
{
}

bool RemoteConfigSystem::Initialized() const
{
    return QuillmereSystem::Initialized() || _notWaitedFor;
}

std::chrono::milliseconds RemoteConfigSystem::FetchTimeout()
{
    QuillmereGameConfig_RemoteConfig defaults;
    float seconds = config() ? config()->fetchTimeout : defaults.fetchTimeout;
    // A zero limit would mean none at all to the HTTP client: a dead source must never
    // hold start-up for longer than a configured time.
    if (!std::isfinite(seconds) || seconds <= 0)
        seconds = defaults.fetchTimeout;
    // Capped before the cast, since converting a float too large for int64_t is undefined: 2.5
    // gives 2500 ms, 1000 gives 600000 ms.
    return std::chrono::milliseconds(static_cast<int64_t>(std::min(seconds, 600.0f) * 1000));
}

void RemoteConfigSystem::Initialize()
{
    QuillmereSystem::Initialize();
    // Start-up does not wait for a fetch it was told not to wait for; the values still
    // apply when the fetch ends.
    if (!initConditions.ConditionsMet()) {
        _notWaitedFor = true;
        MarkInitialized();
    }
    _fetching = Context().scheduler.Start(Fetch());
}

void RemoteConfigSystem::Reset()
{
    QuillmereSystem::Reset();
    _fetching.Cancel();
    _notWaitedFor = false;
}

Task<void> RemoteConfigSystem::Fetch()
{
    bool activated = false;
    try {
        if (sourceUrl.empty()) {
            std::string resource = config() ? config()->defaultsResource
                                            : QuillmereGameConfig_RemoteConfig{}.defaultsResource;
            _service.FetchFile(Context().resources.PathOf(resource));
        } else {
            // Named first: GCC 12 frees a conditional's temporary twice when it is passed
            // by value to a coroutine.
            std::vector<std::string> redirectHosts;
            if (config())
                redirectHosts = config()->redirectHosts;
            co_await _service.Fetch(sourceUrl, FetchTimeout(), std::move(redirectHosts));
        }
        activated = _service.Activate();
    } catch (const std::exception& error) {
        RemoteConfigLogger::Exception(error, "the remote configuration fetch failed");
        activated = false;
    }
    Finish(activated);
}

void RemoteConfigSystem::Finish(bool activated)
{
    const RemoteConfigFetchState& state = _service.LastFetchStatus();
    if (state.status == RemoteConfigFetchStatus::Failure)
        RemoteConfigLogger::Warn("remote configuration: " + ToReasonName(state.reason) + ": "
            + state.detail + "; the earlier values stay");
    // Every configurable variable re-reads now, whether or not new values came.
    if (_onFetch)
        _onFetch->Invoke(activated);
    // Read again after the event: a variable that refuses its text in a handler calls RefuseValue,
    // which turns a success into a failure.
    ReportStatus(_service.LastFetchStatus());
    // Already marked when start-up did not wait or the fail-safe ran out first; marking again
    // would repeat onSystemInitialized and overwrite the measured time.
    if (!QuillmereSystem::Initialized())
        MarkInitialized();
}

} // namespace vistrel
