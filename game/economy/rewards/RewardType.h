#pragma once
// The kinds of reward the live features pay out. The integers are what reward tables in
// remote configuration carry, so they never change; a number outside them is a kind this
// build does not know and is skipped where rewards are granted.

#include <cstdint>
#include <string>

namespace vistrel {

enum class RewardType : int32_t {
    // A number of lives.
    Lives = 0,
    // Minutes of infinite lives.
    InfiniteLives = 1,
    // A number of hints.
    Hints = 2,
    // Minutes of free hints.
    FreeHint = 3,
};

// "Lives", "InfiniteLives", "Hints", "FreeHint"; the number itself for an unknown kind.
std::string RewardTypeName(RewardType type);

} // namespace vistrel
