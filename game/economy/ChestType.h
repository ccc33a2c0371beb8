#pragma once
// The look and size of a journey chest; the statistics record keeps one per chest claimed.

#include <cstdint>

namespace vistrel {

enum class ChestType : int32_t { Bronze = 0, Silver = 1, Gold = 2 };

} // namespace vistrel
