#pragma once
// The configured order in which the start-up sequence considers the systems. Each
// entry remembers whether its system has been started.

#include <vector>

namespace vistrel {

class QuillmereSystem;

struct SystemData {
    QuillmereSystem* system = nullptr;
    bool initCalled = false;
};

class InitSequence {
public:
    // Every entry back to not started, and every system reset, in order.
    void Reset();

    std::vector<SystemData> systemsToInitialize;
};

} // namespace vistrel
