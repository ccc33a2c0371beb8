#pragma once
// What the level manager tells the journey event: one step of progress for a level won
// on first try. The journey feature implements it; without one the step goes nowhere.

namespace vistrel {

class JourneyProgress {
public:
    virtual ~JourneyProgress() = default;
    virtual void IncrementProgress() = 0;
};

} // namespace vistrel
