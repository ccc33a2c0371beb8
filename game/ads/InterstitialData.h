#pragma once
// The interstitial rules kept as a persistent record (its compact JSON), read afresh by
// every interstitial request. Its remote-configurable form is InterstitialDataConfigurable.

#include "framework/variables/JsonRecordVariable.h"
#include "game/ads/InterstitialDataTemplate.h"

namespace vistrel {

class InterstitialData : public JsonRecordVariable<InterstitialDataTemplate> {
public:
    using JsonRecordVariable::JsonRecordVariable;
};

} // namespace vistrel
