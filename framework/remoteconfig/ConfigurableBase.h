#pragma once
// What every configurable variable holds besides its value: the service it reads, the
// fetch event it listens to, and its subscription to that event. The framework's
// configurables (ConfigurableVariable) and the game's records (ConfigurableRecord)
// differ only in what a sync does.

#include "engine/core/CallbackList.h"
#include "framework/events/ValueEvents.h"
#include "framework/remoteconfig/ConfigurableContext.h"
#include "framework/remoteconfig/IConfigurable.h"
#include "framework/remoteconfig/RemoteConfigService.h"

#include <string>
#include <utility>

namespace vistrel {

template <typename Variable> class ConfigurableBase : public Variable, public IConfigurable {
public:
    using ValueType = typename Variable::ValueType;

    ConfigurableBase(const ConfigurableContext& remote, std::string key, ValueType defaultValue)
        : Variable(remote.dispatcher, std::move(key), std::move(defaultValue))
        , _onFetch(&remote.onFetch)
        , _service(remote.service)
    {
    }

    // Set in the project configuration (the context's event unless changed).
    BoolEvent* _onFetch;

    const std::string& ConfigName() const override { return this->Key(); }
    BoolEvent* OnFetch() const override { return _onFetch; }
    void OnDisable() { _fetched.Unsubscribe(); }

protected:
    // From now on every fetch event syncs the variable.
    void ListenToFetches()
    {
        if (_onFetch)
            _fetched = _onFetch->Subscribe([this](bool activated) { Sync(activated); });
    }

    RemoteConfigService& _service;

private:
    Subscription _fetched;
};

} // namespace vistrel
