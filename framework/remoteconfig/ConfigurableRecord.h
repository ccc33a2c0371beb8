#pragma once
// The configurable form of one of the game's JSON record variables (ad rules, chest
// rules, reward tables), declared in one line per record:
//
//     class InterstitialDataConfigurable : public ConfigurableRecord<InterstitialData> {
//         using ConfigurableRecord::ConfigurableRecord; };
//     InterstitialDataConfigurable interstitials(configurables, "InterstitialData", defaults);
//
// Unlike the framework's configurables, a parameter the service does not have keeps the
// record as it is (default, stored or an earlier remote value). A remote record that
// leaves members out keeps their record defaults; one that cannot be read, or that the
// record's RecordProblem finds fault with, is refused and the record stays as it is.

#include "engine/codec/JsonRecord.h"
#include "framework/remoteconfig/ConfigurableBase.h"

#include <optional>
#include <string>
#include <utility>

namespace vistrel {

template <typename RecordVariable>
class ConfigurableRecord : public ConfigurableBase<RecordVariable> {
public:
    using Record = typename RecordVariable::Record;

    ConfigurableRecord(const ConfigurableContext& remote, std::string key,
        std::optional<Record> defaultValue = Record{})
        : ConfigurableBase<RecordVariable>(remote, std::move(key), std::move(defaultValue))
    {
    }

    // A remote record found now is the first value the record takes; without one it
    // takes its default when it has none yet.
    void OnEnable() override
    {
        Sync(false);
        this->ListenToFetches();
        if (!this->Value())
            this->SetDefaultValue();
    }

    void Sync(bool) override
    {
        std::string text = this->_service.GetString(this->ConfigName());
        if (text.empty())
            return;
        Result<std::optional<Record>> read = FromJson<Record>(text);
        if (!read) {
            this->_service.RefuseValue(this->ConfigName(), read.ErrorMessage());
            return;
        }
        if (!*read)
            return;
        if (std::string problem = RecordProblem(**read); !problem.empty()) {
            this->_service.RefuseValue(this->ConfigName(), problem);
            return;
        }
        this->SetValue(std::move(*read));
    }

protected:
    // Why a record that reads cleanly still cannot be used (numbers out of their
    // sense); empty when it can.
    virtual std::string RecordProblem(const Record&) const { return {}; }
};

} // namespace vistrel
