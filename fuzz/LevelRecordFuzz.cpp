// Feeds arbitrary text to a stored level record (a batch slot or the level being
// played, as the key-value store hands it back). A text it accepts must write back
// exactly as the generic record writer writes it and read again to the same record;
// its pictures are read as Base64 without harm.

#include "engine/codec/JsonRecord.h"
#include "engine/core/Clock.h"
#include "engine/core/Scheduler.h"
#include "framework/variables/Dispatcher.h"
#include "game/levels/LevelDataVariable.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace vistrel;

namespace {

struct World {
    ManualClock clock;
    Scheduler scheduler{clock};
    Dispatcher dispatcher{scheduler};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    {
        LevelDataVariable slot(world.dispatcher, "PlayerData_LevelBatch_0");
        if (slot.Serialized_Load(std::string(reinterpret_cast<const char*>(data), size))
            && slot.HasRecord()) {
            const LevelData& record = *slot.Value();
            slot.Serialize();
            const std::string written = slot.Serialized();
            if (written != ToJson(record))
                std::abort();
            LevelDataVariable again(world.dispatcher, "PlayerData_LevelBatch_1");
            if (!again.Serialized_Load(written) || !again.HasRecord()
                || !(*again.Value() == record))
                std::abort();
            (void)slot.GetBaseSprite();
            for (int i = 0; i < int(record.DifferenceSpritesBase64.size()) + 1; ++i)
                (void)slot.GetDifferenceSprite(i);
        }
    }
    // The queued change notifications of the variables above.
    world.dispatcher.Update();
    return 0;
}
