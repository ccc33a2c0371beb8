#pragma once
// The player's statistics kept on the device, shared by the features that add to them:
// the daily gift counts its collections and the ads watched for them, the journey the
// chests claimed. The record is changed in place and announced with ForceSerialize:
//
//     tracked.MutableValue()->collectedChests.push_back(ChestType::Silver);
//     tracked.ForceSerialize();
//
// It always holds a record: stored text that is empty reads as a fresh one, and values no
// play can give (a negative count or average, an unknown chest) are brought back to what
// it may hold; either way the load is not clean, so the saved game's copy stands in where
// it is good.

#include "engine/codec/JsonFields.h"
#include "framework/variables/JsonRecordVariable.h"
#include "game/economy/ChestType.h"

#include <cstdint>
#include <vector>

namespace vistrel {

struct PlayerTrackedDataTemplate {
    // Carried in the record; nothing updates these three.
    float averageWinTime = 0;
    float averageOutOfTimePerLevel = 0;
    float averageHintsPerLevel = 0;
    int32_t dailyGiftsCollected = 0;
    // Ads watched per daily gift collected.
    float averageAdsPerGift = 0;
    // One entry per journey chest claimed, in the order they were claimed.
    std::vector<ChestType> collectedChests;
    VISTREL_JSON_FIELDS(averageWinTime, averageOutOfTimePerLevel, averageHintsPerLevel,
        dailyGiftsCollected, averageAdsPerGift, collectedChests)
};

class PlayerTrackedData : public JsonRecordVariable<PlayerTrackedDataTemplate> {
public:
    using JsonRecordVariable::JsonRecordVariable;

protected:
    bool RepairLoaded(std::optional<PlayerTrackedDataTemplate>& value) override;
};

} // namespace vistrel
