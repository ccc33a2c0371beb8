#pragma once
// What the user-status service says about the player; restricted and banned players
// are shown no ads.

namespace vistrel {

enum class UserStatus { Unknown = 0, Normal = 1, Restricted = 2, Banned = 3 };

// "RESTRICTED", "BANNED", ...: the name as decline reasons carry it.
const char* UpperCaseName(UserStatus status);

} // namespace vistrel
