#pragma once
// A persistent 32-bit integer (counts, level numbers, stocks), stored as its decimal text.
// With a valid range, a stored value outside it loads clamped into it (and is logged).

#include "framework/variables/IntRange.h"
#include "framework/variables/ReactiveVariable_CustomSerialized.h"

#include <cstdint>
#include <optional>

namespace vistrel {

class IntVariable : public ReactiveVariable_CustomSerialized<int32_t, CustomSerializer_Int> {
public:
    using ReactiveVariable_CustomSerialized::ReactiveVariable_CustomSerialized;

    // Set in the project configuration; none: every value loads as stored.
    std::optional<IntRange> validRange;

protected:
    bool RepairLoaded(int32_t& value) override
    {
        if (!validRange)
            return false;
        int32_t loaded = value;
        value = validRange->ClampLoaded(key, value);
        return value != loaded;
    }
};

} // namespace vistrel
