#pragma once
// An IntArrayVariable that remote configuration may replace (level lists, splits). The
// remote text is the stored form, "3,7,12," (brackets and a missing last comma are
// fine); a piece that is not a number refuses the whole text. With no value it reads as
// the empty list, never as nothing.

#include "framework/remoteconfig/ConfigurableVariable.h"
#include "framework/variables/IntArrayVariable.h"

namespace vistrel {

class IntArrayVariable_Configurable : public ConfigurableVariable<IntArrayVariable> {
public:
    using ConfigurableVariable::ConfigurableVariable;

protected:
    std::string ApplyRemote(const std::string& text) override
    {
        SerializerReading<std::vector<int32_t>> reading = _serializer.Deserialize(text);
        if (reading.failed || !reading.problem.empty())
            return reading.problem.empty() ? "is not a list of numbers" : reading.problem;
        if (Result<void> loaded = Serialized_Load(text); !loaded)
            return loaded.ErrorMessage();
        return {};
    }
};

} // namespace vistrel
