#pragma once
// A BoolVariable that remote configuration may switch. The remote text must be "true",
// "false", "1" or "0" (any case); anything else is refused.

#include "framework/remoteconfig/ConfigurableVariable.h"
#include "framework/variables/BoolVariable.h"

namespace vistrel {

class BoolVariable_Configurable : public ConfigurableVariable<BoolVariable> {
public:
    using ConfigurableVariable::ConfigurableVariable;

protected:
    std::string ApplyRemote(const std::string& text) override
    {
        std::optional<bool> value = RemoteConfigService::ReadBool(text);
        if (!value)
            return "is not true or false";
        SetValue(*value);
        return {};
    }
};

} // namespace vistrel
