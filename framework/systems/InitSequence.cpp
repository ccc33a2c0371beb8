/*
 * Rewinds the start-up order in one pass; an entry without a system only has its flag cleared.
 */
#include "framework/systems/InitSequence.h"

#include "framework/systems/QuillmereSystem.h"

namespace vistrel {

void InitSequence::Reset()
{
    for (auto& entry : systemsToInitialize) {
        entry.initCalled = false;
        if (entry.system)
            entry.system->Reset();
    }
}

} // namespace vistrel
