#pragma once
// The ad settings records as persistent variables, and their remote-configurable forms
// (under each variable's storage key): the general settings, those for pay-to-earn
// players and the overrides by install attribution. A remote record whose numbers make
// no sense (AdSystemConfig::JsonProblem) is refused and the record stays as it was.
//
//     AdSystemConfigConfigurable general(configurables, "Ads_SystemConfig", fileDefaults);
//     adsConfig.adSystemConfig = &general;

#include "framework/ads/AdSystemConfig.h"
#include "framework/ads/AdSystemConfigOverrides.h"
#include "framework/remoteconfig/ConfigurableRecord.h"
#include "framework/variables/JsonRecordVariable.h"

namespace vistrel {

class AdSystemConfigVariable : public JsonRecordVariable<AdSystemConfig> {
public:
    using JsonRecordVariable::JsonRecordVariable;
};

class AdSystemConfigOverridesVariable : public JsonRecordVariable<AdSystemConfigOverrides> {
public:
    using JsonRecordVariable::JsonRecordVariable;
};

class AdSystemConfigConfigurable final : public ConfigurableRecord<AdSystemConfigVariable> {
public:
    using ConfigurableRecord::ConfigurableRecord;
};

class AdSystemConfigOverridesConfigurable final
    : public ConfigurableRecord<AdSystemConfigOverridesVariable> {
public:
    using ConfigurableRecord::ConfigurableRecord;
};

} // namespace vistrel
