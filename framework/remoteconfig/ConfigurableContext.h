#pragma once
// What every configurable variable is built with: the dispatcher its notifications go
// through, the remote configuration service it reads, and the fetch event it listens to.
// The project keeps one and hands it to each configurable in place of the dispatcher:
//
//     IntVariable timePerDifference(dispatcher, "Gameplay_TimePerDifference", 30);
//     IntVariable_Configurable timePerDifference(configurables, "Gameplay_TimePerDifference", 30);

namespace vistrel {

class BoolEvent;
class Dispatcher;
class RemoteConfigService;

struct ConfigurableContext {
    Dispatcher& dispatcher;
    RemoteConfigService& service;
    BoolEvent& onFetch;
};

} // namespace vistrel
