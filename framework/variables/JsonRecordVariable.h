#pragma once
// A persistent record (reward tables, progress records, rules from remote settings),
// stored as its compact JSON. The value is optional: empty stored text gives no record,
// and owners of records that must always exist repair them after loading.
//
//     struct ChestRules { int levels = 5; std::vector<int> weights; VISTREL_JSON_FIELDS(levels,
//     weights) }; class ProgressionChestData : public JsonRecordVariable<ChestRules> {
//         using JsonRecordVariable::JsonRecordVariable;
//     };
//     chest.MutableValue()->levels = 6;
//     chest.ForceSerialize();

#include "framework/variables/CustomSerializer_JSON.h"
#include "framework/variables/ReactiveVariable_CustomSerialized.h"

#include <optional>

namespace vistrel {

template <JsonRecordType R>
class JsonRecordVariable
    : public ReactiveVariable_CustomSerialized<std::optional<R>, CustomSerializer_JSON<R>> {
public:
    using Record = R;
    using ReactiveVariable_CustomSerialized<std::optional<R>,
        CustomSerializer_JSON<R>>::ReactiveVariable_CustomSerialized;
};

} // namespace vistrel
