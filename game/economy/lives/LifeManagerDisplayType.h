#pragma once
// What a lives label shows: the count, the time left, or the time left after a caption.

namespace vistrel {

enum class LifeManagerDisplayType {
    // "5", or an enlarged "∞" during infinite lives.
    Lives = 0,
    // "12:34", "1H", or "Full".
    Time = 1,
    // "Next life in 12:34" (or "Unlimited lives 25:00"), the time set larger in bold.
    FullTime = 2,
};

} // namespace vistrel
