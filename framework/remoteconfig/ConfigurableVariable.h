#pragma once
// What the framework's configurable variables (IntVariable_Configurable and its
// siblings) share: built like their plain variable but from a ConfigurableContext, they
// read their remote parameter when enabled and after every fetch. A parameter the
// service does not have puts the configured default back (without a notification); a
// text the variable cannot read keeps the current value and is reported to the service.
// Each variable says only how its text is read (ApplyRemote).

#include "framework/remoteconfig/ConfigurableBase.h"

#include <string>

namespace vistrel {

template <typename Variable> class ConfigurableVariable : public ConfigurableBase<Variable> {
public:
    using ConfigurableBase<Variable>::ConfigurableBase;

    // The default, then the service's activated value, then every fetch.
    void OnEnable() override
    {
        Variable::OnEnable();
        Sync(true);
        this->ListenToFetches();
    }

    void Sync(bool) override
    {
        std::string text = this->_service.GetString(this->ConfigName());
        if (text.empty()) {
            this->SetDefaultValue();
            return;
        }
        if (std::string problem = ApplyRemote(text); !problem.empty())
            this->_service.RefuseValue(this->ConfigName(), "\"" + text + "\" " + problem);
    }

protected:
    // Sets the value read from `text`; what is wrong with the text when it cannot, the
    // value left as it was.
    virtual std::string ApplyRemote(const std::string& text) = 0;
};

} // namespace vistrel
