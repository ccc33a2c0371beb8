#pragma once
// A persistent 32-bit float, stored as its shortest decimal text with a "." whatever the
// device's number format.

#include "framework/variables/ReactiveVariable_CustomSerialized.h"

#include <cstdint>

namespace vistrel {

class FloatVariable : public ReactiveVariable_CustomSerialized<float, CustomSerializer_Float> {
public:
    using ReactiveVariable_CustomSerialized::ReactiveVariable_CustomSerialized;
};

} // namespace vistrel
