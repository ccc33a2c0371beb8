#pragma once
// What the parts of the project configuration share: the bounds a stored number must
// keep and the way a part hands its saved variables to their bucket. Not a part itself.

#include "framework/variables/PersistentVariable.h"
#include "framework/variables/QuillmereGameData.h"
#include "game/levels/LevelManager.h"

#include <cstdint>
#include <vector>

namespace vistrel {

// Beyond what anyone plays or collects, well inside the arithmetic on these numbers: a
// stored number outside its range comes from a damaged or edited save. Level numbers
// (and the counts kept beside them) stop where play does, so a level reached is a level
// that loads.
inline constexpr int32_t MaxLevelNumber = LevelManager::MaxLevel;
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
