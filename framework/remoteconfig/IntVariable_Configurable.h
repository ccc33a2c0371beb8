#pragma once
// An IntVariable that remote configuration may replace (tuning numbers, starting
// amounts). The remote text must be a whole 32-bit number, inside validRange when the
// variable has one: anything else is refused and the value stays.

#include "framework/remoteconfig/ConfigurableVariable.h"
#include "framework/variables/IntVariable.h"

namespace vistrel {

class IntVariable_Configurable : public ConfigurableVariable<IntVariable> {
public:
    using ConfigurableVariable::ConfigurableVariable;

protected:
    std::string ApplyRemote(const std::string& text) override
    {
        std::optional<int32_t> value = RemoteConfigService::ReadInt(text);
        if (!value)
            return "is not a whole number";
        if (validRange && (*value < validRange->min || *value > validRange->max))
            return "is outside " + std::to_string(validRange->min) + ".."
                + std::to_string(validRange->max);
        SetValue(*value);
        return {};
    }
};

} // namespace vistrel
