#pragma once
// A persistent switch (settings, one-time flags), stored as "True" or "False".

#include "framework/variables/ReactiveVariable_CustomSerialized.h"

#include <cstdint>

namespace vistrel {

class BoolVariable : public ReactiveVariable_CustomSerialized<bool, CustomSerializer_Bool> {
public:
    using ReactiveVariable_CustomSerialized::ReactiveVariable_CustomSerialized;
};

} // namespace vistrel
