#pragma once
// A persistent list of 32-bit integers (levels already seen, reward splits), stored as
// "3,7,12,". Add replaces the whole list, so it notifies and marks the variable dirty.

#include "framework/variables/ReactiveVariable_CustomSerialized.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vistrel {

class IntArrayVariable
    : public ReactiveVariable_CustomSerialized<std::vector<int32_t>, CustomSerializer_IntArray> {
public:
    using ReactiveVariable_CustomSerialized::ReactiveVariable_CustomSerialized;

    void Add(int32_t element)
    {
        std::vector<int32_t> longer = Value();
        longer.push_back(element);
        SetValue(std::move(longer));
    }
    bool Contains(int32_t element) const
    {
        return std::ranges::find(Value(), element) != Value().end();
    }
};

} // namespace vistrel
