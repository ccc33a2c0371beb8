#pragma once
// A persistent date and time to the second, from the local or the UTC clock (the
// variable does not know which; compare it only with the clock it came from).

#include "framework/variables/ReactiveVariable_CustomSerialized.h"

#include <cstdint>

namespace vistrel {

class DateTimeVariable
    : public ReactiveVariable_CustomSerialized<DateTime, CustomSerializer_DateTime> {
public:
    using ReactiveVariable_CustomSerialized::ReactiveVariable_CustomSerialized;
};

} // namespace vistrel
