#pragma once
// A FloatVariable that remote configuration may replace (delays, factors). The remote
// text must be a finite decimal number written with a "."; anything else is refused.

#include "framework/remoteconfig/ConfigurableVariable.h"
#include "framework/variables/FloatVariable.h"

namespace vistrel {

class FloatVariable_Configurable : public ConfigurableVariable<FloatVariable> {
public:
    using ConfigurableVariable::ConfigurableVariable;

protected:
    std::string ApplyRemote(const std::string& text) override
    {
        std::optional<float> value = RemoteConfigService::ReadFloat(text);
        if (!value)
            return "is not a finite number";
        SetValue(*value);
        return {};
    }
};

} // namespace vistrel
