#include "game/economy/PlayerTrackedData.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

// An average is a count over a count: never negative, and a NaN (stored as null) or an
// infinity says the stored text was not the game's.
bool RepairAverage(float& average)
{
    if (std::isfinite(average) && average >= 0)
        return false;
    average = 0;
    return true;
}

bool KnownChest(ChestType type)
{
    return type == ChestType::Bronze || type == ChestType::Silver || type == ChestType::Gold;
}

} // namespace

bool PlayerTrackedData::RepairLoaded(std::optional<PlayerTrackedDataTemplate>& value)
{
    if (!value) {
        value.emplace();
        return true;
    }
    bool repaired = false;
    for (float* average : {&value->averageWinTime, &value->averageOutOfTimePerLevel,
             &value->averageHintsPerLevel, &value->averageAdsPerGift})
        repaired |= RepairAverage(*average);
    if (value->dailyGiftsCollected < 0) {
        value->dailyGiftsCollected = 0;
        repaired = true;
    }
    repaired |= std::erase_if(value->collectedChests, [](ChestType type) {
        return !KnownChest(type);
    }) > 0;
    return repaired;
}

} // namespace vistrel
