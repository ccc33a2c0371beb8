#pragma once
// A persistent 32-bit integer (counts, level numbers, stocks), stored as its decimal text.

#include "framework/variables/ReactiveVariable_CustomSerialized.h"

#include <cstdint>

namespace vistrel {

class IntVariable : public ReactiveVariable_CustomSerialized<int32_t, CustomSerializer_Int> {
public:
    using ReactiveVariable_CustomSerialized::ReactiveVariable_CustomSerialized;
};

} // namespace vistrel
