// Feeds arbitrary text to a stored level record (a batch slot or the level being
// played, as the key-value store hands it back). A text it accepts must write back
// exactly as the generic record writer writes it and read again to a record that writes
// the same text; its pictures are read as Base64 without harm. The texts are compared,
// not the records: a position stored as null reads as NaN, which equals nothing, itself
// included, though it writes back as the same null.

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
            if (!again.Serialized_Load(written) || !again.HasRecord())
                std::abort();
            again.Serialize();
            if (again.Serialized() != written)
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
