/*
 * Answers questions about the level being played, updates its counters, and maps level numbers to
 * content folders and window slots. Queries and updates reach the stored record through Record(),
 * which is null when there is none, so every caller tests it first. Progress is held twice, in the
 * foundMarkers variable for the current attempt and in the record as flags and a running total,
 * and MarkDifference and ResetDifferences keep the two in step. Hint, revive and second counters
 * change only the record in memory, while the other record updates also mark it for saving.
 */
#include "game/levels/LevelManager.h"

#include "framework/analytics/MilestoneShortcuts.h"
#include "framework/logging/ChannelLogger.h"
#include "game/levels/LevelDataFile.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace vistrel {

namespace {

bool InRange(int id, size_t size)
{
    return id >= 0 && static_cast<size_t>(id) < size;
}

// A counter plus a step, held within int: a stored record may carry any value.
int32_t Added(int32_t counter, int64_t step)
{
    // The sum is formed in 64 bits before clamping, so 2147483647 plus 1 stays 2147483647 instead
    // of overflowing.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{counter} + step,
        std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

// The variables are bound by reference and the slots are plain pointers, so all of them must
// outlive the manager.
LevelManager::LevelManager(LevelVariables variables)
    : currentLevel(variables.currentLevel)
    , currentLevelData(variables.currentLevelData)
    , foundMarkers(variables.foundMarkers)
    , levelOrder(variables.levelOrder)
    , levelBatch(std::move(variables.levelBatch))
    , batchOffset(variables.batchOffset)
{
}

// ---- Catalogue ------------------------------------------------------------------------

int LevelManager::LocalAssetNumber(int level) const
{
    // Levels count from 1 and entries from 0: with an order of {5, 3}, level 2 shows asset 3,
    // while level 7 is past the list and shows asset 7.
    const std::vector<int32_t>& order = levelOrder.Value();
    if (level >= 1 && static_cast<size_t>(level) <= order.size())
        return order[static_cast<size_t>(level - 1)];
    return level;
}

int LevelManager::RemoteFolderNumber(int level) const
{
    // A zero count would be a division by zero in the modulo below.
    if (remoteLevelCount <= 0) {
        VistrelLogger::Error("remoteLevelCount is " + std::to_string(remoteLevelCount)
            + "; it must be positive, so level " + std::to_string(level) + " is not wrapped");
        return level;
    }
    // Arithmetic modulo, so a level below 1 still gives a folder in range.
    const int64_t count = remoteLevelCount;
    // In C++ the remainder keeps the sign of the dividend, hence the added count. With 10 folders,
    // level 11 gives folder 1, and level 0 gives -1, then 9, then folder 10.
    const int64_t wrapped = ((int64_t{level} - 1) % count + count) % count;
    return static_cast<int>(wrapped + 1);
}

LevelDataVariable* LevelManager::BatchSlot(int slot) const
{
    // batchCount and the slot list are set separately, so the index must lie within both.
    if (slot < 0 || slot >= batchCount || !InRange(slot, levelBatch.size()))
        return nullptr;
    return levelBatch[static_cast<size_t>(slot)];
}

LevelDataVariable* LevelManager::SlotOfLevel(int level) const
{
    // The offset is a stored value, so the difference is taken in 64 bits and checked before it is
    // narrowed. With offset 21, level 23 is slot 2.
    const int64_t slot = int64_t{level} - batchOffset.Value();
    if (slot < 0 || slot >= batchCount)
        return nullptr;
    return BatchSlot(static_cast<int>(slot));
}

int LevelManager::ClampedLevel(int64_t level)
{
    return static_cast<int>(std::clamp<int64_t>(level, std::numeric_limits<int>::min(), MaxLevel));
}

bool LevelManager::WindowUsableFor(int level) const
{
    const int64_t offset = batchOffset.Value();
    if (level < offset || level >= offset + batchCount)
        return false;
    // Only slot 0's record is examined, even when the level lies further along the window.
    const LevelDataVariable* first = BatchSlot(0);
    return first && first->HasRecord() && first->Value()->IsComplete();
}

// ---- Queries --------------------------------------------------------------------------

LevelData* LevelManager::Record()
{
    // The pointer leads into the variable's own optional, so it must not be kept once that value
    // may be emptied or replaced.
    std::optional<LevelData>& value = currentLevelData.MutableValue();
    return value ? &*value : nullptr;
}

const LevelData* LevelManager::Record() const
{
    const std::optional<LevelData>& value = currentLevelData.Value();
    return value ? &*value : nullptr;
}

int LevelManager::DifferenceCount() const
{
    const LevelData* record = Record();
    return record ? record->DiffCount : 0;
}

Vector2 LevelManager::CanvasSize() const
{
    const LevelData* record = Record();
    return record ? record->DesignSize : Vector2{};
}

Vector2 LevelManager::DifferencePosition(int id) const
{
    const LevelData* record = Record();
    if (!record || !InRange(id, record->DiffPos.size()))
        return {};
    return record->DiffPos[static_cast<size_t>(id)];
}

bool LevelManager::IsDifferenceFound(int id) const
{
    const LevelData* record = Record();
    return record && InRange(id, record->FoundMarkers.size())
        && record->FoundMarkers[static_cast<size_t>(id)];
}

int LevelManager::CurrentFoundDifferenceCount() const
{
    // The attempt's counter is stored apart from the record and may exceed it; without a record
    // the limit is 0.
    return std::min(foundMarkers.Value(), DifferenceCount());
}

int LevelManager::TotalFoundDifferencesCount() const
{
    const LevelData* record = Record();
    return record ? record->TotalFoundDifferencesCount : 0;
}

int LevelManager::UsedHintsCount() const
{
    const LevelData* record = Record();
    return record ? record->UsedHintsCount : 0;
}

int LevelManager::ReviveCount() const
{
    const LevelData* record = Record();
    return record ? record->ReviveCount : 0;
}

int LevelManager::TotalSecondCount() const
{
    const LevelData* record = Record();
    return record ? record->SecondsSpent : 0;
}

bool LevelManager::HasNotUsedFreeHint() const
{
    const LevelData* record = Record();
    // Without a record the free hint still counts as unused.
    return !(record && record->HintUsed);
}

bool LevelManager::LevelWonOnFirstTry() const
{
    const LevelData* record = Record();
    return !(record && record->LevelLost);
}

int LevelManager::GetRandomUnfoundHint()
{
    const LevelData* record = Record();
    if (!record)
        return 0;
    // The draw picks a place in this list, not an id: with differences 1 and 3 unfound, drawing 1
    // returns 3.
    std::vector<int> unfound;
    for (size_t id = 0; id < record->FoundMarkers.size(); ++id) {
        if (!record->FoundMarkers[id])
            unfound.push_back(static_cast<int>(id));
    }
    if (unfound.empty())
        return 0;
    const int count = static_cast<int>(unfound.size());
    // The distribution includes both ends, and the early return for an empty list keeps its upper
    // end from falling below 0.
    int drawn = randomIndex ? randomIndex(count)
                            : std::uniform_int_distribution<int>(0, count - 1)(_random);
    // A drawing function that misbehaves must not send the hint outside the level.
    drawn = std::clamp(drawn, 0, count - 1);
    return unfound[static_cast<size_t>(drawn)];
}

// ---- Updates --------------------------------------------------------------------------

void LevelManager::MarkDifference(int id)
{
    LevelData* record = Record();
    if (!record || !InRange(id, record->FoundMarkers.size())) {
        VistrelLogger::Error("MarkDifference(" + std::to_string(id)
            + ") has no such difference in the current level");
        return;
    }
    foundMarkers.SetValue(Added(foundMarkers.Value(), 1));
    // The record's total and flag are both set before MarkForSaving, so subscribers told at once
    // see them agree.
    record->TotalFoundDifferencesCount = Added(record->TotalFoundDifferencesCount, 1);
    record->FoundMarkers[static_cast<size_t>(id)] = true;
    MarkForSaving();
    TrackHalfCluesFound();
}

void LevelManager::TrackHalfCluesFound()
{
    LevelData* record = Record();
    if (!record || record->HalfCluesFound)
        return;
    // Halving in floating point rounds odd counts up: of 5 differences, 2 found is below 2.5 and 3
    // fires the milestone.
    if (record->DiffCount * 0.5 > record->TotalFoundDifferencesCount)
        return;
    record->HalfCluesFound = true;
    MilestoneShortcuts::FireMilestone("half_clues_found");
}

int LevelManager::IncrementUsedHints()
{
    LevelData* record = Record();
    if (!record)
        return 0;
    // The raised count is computed from the old value before the exchange stores it, and the old
    // value is returned.
    return std::exchange(record->UsedHintsCount, Added(record->UsedHintsCount, 1));
}

int LevelManager::IncrementReviveHints()
{
    LevelData* record = Record();
    if (!record)
        return 0;
    return std::exchange(record->ReviveCount, Added(record->ReviveCount, 1));
}

int LevelManager::IncreaseSecondCount(int seconds)
{
    LevelData* record = Record();
    if (!record)
        return 0;
    record->SecondsSpent = Added(record->SecondsSpent, seconds);
    return record->SecondsSpent;
}

void LevelManager::LevelLost()
{
    if (LevelData* record = Record()) {
        record->LevelLost = true;
        MarkForSaving();
    }
}

void LevelManager::CancelLoss()
{
    if (LevelData* record = Record()) {
        // Clearing the flag makes LevelWonOnFirstTry true again, so a revived level can still earn
        // its journey step.
        record->LevelLost = false;
        MarkForSaving();
    }
}

void LevelManager::UsedFreeHint()
{
    if (LevelData* record = Record()) {
        record->HintUsed = true;
        MarkForSaving();
    }
}

void LevelManager::IncrementProgress()
{
    if (!LevelWonOnFirstTry())
        return;
    if (journeyManager)
        journeyManager->IncrementProgress();
}

void LevelManager::ResetDifferences()
{
    LevelData* record = Record();
    if (!record)
        return;
    // The count comes from a stored record, and a negative one cast to size_t would ask for an
    // enormous list. The total over all attempts is left alone here.
    record->FoundMarkers.assign(
        static_cast<size_t>(std::clamp(record->DiffCount, 0, LevelDataFile::MaxDiffCount)), false);
    foundMarkers.SetValue(0);
    MarkForSaving();
}

void LevelManager::ResetCurrentLevel()
{
    if (LevelData* record = Record()) {
        record->LevelLost = false;
        record->HintUsed = false;
        record->HalfCluesFound = false;
        record->UsedHintsCount = 0;
        record->ReviveCount = 0;
        record->TotalFoundDifferencesCount = 0;
    }
    // Runs last so that its MarkForSaving covers the fields cleared above; without a record it
    // returns early and foundMarkers keeps its value.
    ResetDifferences();
}

} // namespace vistrel
