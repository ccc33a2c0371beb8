#pragma once
// Holds once the player bought the removal of ads.

#include "framework/events/Condition.h"
#include "framework/variables/BoolVariable.h"

namespace vistrel {

class Condition_NoAds : public Condition {
public:
    bool IsValid() override { return _noAdsBought && _noAdsBought->Value(); }

    // Set in the project configuration.
    BoolVariable* _noAdsBought = nullptr;
};

} // namespace vistrel
