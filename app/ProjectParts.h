#pragma once
// What the parts of the project configuration share: the bounds a stored number must
// keep and the way a part hands its saved variables to their bucket. Not a part itself.

#include "framework/variables/PersistentVariable.h"
#include "framework/variables/QuillmereGameData.h"

#include <cstdint>
#include <vector>

namespace vistrel {

// Beyond what anyone plays or collects, well inside the arithmetic on these numbers: a
// stored number outside its range comes from a damaged or edited save.
inline constexpr int32_t MaxLevelNumber = 10'000'000;
inline constexpr int32_t MaxHintStock = 100'000;
inline constexpr int32_t MaxCoins = 1'000'000'000;

// Saved in `bucket` and enabled, in the order given: a variable another one reads comes
// first.
inline void KeepAndEnable(
    QuillmereGameData& bucket, const std::vector<PersistentVariable*>& variables)
{
    for (PersistentVariable* variable : variables) {
        bucket.Add(*variable);
        variable->OnEnable();
    }
}

} // namespace vistrel
