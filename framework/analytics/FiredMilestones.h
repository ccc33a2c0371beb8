#pragma once
// The milestones already reported for this player, kept with the saved game so that a
// restart does not report one again. It always holds a record: nothing stored reads as
// none fired yet (and marks the load as not clean, so the saved game's copy stands in).

#include "engine/codec/JsonFields.h"
#include "framework/variables/JsonRecordVariable.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vistrel {

struct FiredMilestonesTemplate {
    // In the order they were first fired.
    std::vector<std::string> ids;
    VISTREL_JSON_FIELDS(ids)

    bool Has(const std::string& id) const { return std::ranges::find(ids, id) != ids.end(); }
};

class FiredMilestones : public JsonRecordVariable<FiredMilestonesTemplate> {
public:
    using JsonRecordVariable::JsonRecordVariable;

protected:
    bool RepairLoaded(std::optional<FiredMilestonesTemplate>& value) override
    {
        if (value)
            return false;
        value.emplace();
        return true;
    }
};

} // namespace vistrel
