#pragma once
// The level the player is on: its number, its record and the counters gameplay, hints,
// analytics and the journey read and write while it is played; and the catalogue that
// says where each level's content lives (shipped with the app or on the level store)
// and which stored records form the window of upcoming levels. One long-lived object,
// main thread only. Loading and downloading records are added on top of this.
//
//     manager.MarkDifference(3);              // found: counted, flagged, saved this frame
//     int hint = manager.GetRandomUnfoundHint();
//     if (manager.IsLocalLevel(level)) ...
//     LevelAddresses::LocalDataFile(manager.LocalAssetNumber(level)) else ...
//     LevelAddresses::RemoteDataFile(manager.RemoteFolderNumber(level))
//
// "Marked for saving" is the record's ForceSerialize: its subscribers hear at once and
// the storage bucket writes it at the end of the frame. Other updates change the record
// in memory only and reach the store with the next marked change.

#include "engine/core/Vector2.h"
#include "framework/variables/IntArrayVariable.h"
#include "framework/variables/IntVariable.h"
#include "game/levels/JourneyProgress.h"
#include "game/levels/LevelDataVariable.h"

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace vistrel {

// The persistent variables the manager works on, set in the project configuration.
struct LevelVariables {
    IntVariable& currentLevel;
    IntVariable& foundMarkers;
    LevelDataVariable& currentLevelData;
    IntArrayVariable& levelOrder;
    IntVariable& batchOffset;
    // batchCount slots.
    std::vector<LevelDataVariable*> levelBatch;
};

class LevelManager {
public:
    explicit LevelManager(LevelVariables variables);
    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    // ---- Catalogue ------------------------------------------------------------------
    // Set in the project configuration.
    int localLevelCount = 20;
    // Distinct level folders on the level store; the remote sequence repeats after them.
    int remoteLevelCount = 14900;
    int batchCount = 10;
    // The level number the player is on (1-based), and the record being played.
    IntVariable& currentLevel;
    LevelDataVariable& currentLevelData;
    // Differences found in the current attempt.
    IntVariable& foundMarkers;
    // Play order of the local levels: entry L - 1 is the asset shown as level L.
    IntArrayVariable& levelOrder;
    // The window of upcoming remote levels: slot s holds level batchOffset + s.
    std::vector<LevelDataVariable*> levelBatch;
    IntVariable& batchOffset;
    // Receives a step for each level won on first try; none: the step goes nowhere.
    JourneyProgress* journeyManager = nullptr;
    // Draws uniformly from 0 ... count - 1; none: the manager's own generator.
    std::function<int(int count)> randomIndex;

    bool IsLocalLevel(int level) const { return level <= localLevelCount; }
    // The local asset a local level shows: its levelOrder entry, or itself past the list.
    int LocalAssetNumber(int level) const;
    // The level store folder of a remote level: ((level - 1) mod remoteLevelCount) + 1.
    int RemoteFolderNumber(int level) const;
    // Slot s of the window, or null past the configured slots.
    LevelDataVariable* BatchSlot(int slot) const;
    // The window holds level `level` and its first slot is complete: no download needed.
    bool WindowUsableFor(int level) const;

    // ---- Queries (the current record; no record reads as zero and false) ------------
    int CurrentLevelID() const { return currentLevel.Value(); }
    int DifferenceCount() const;
    Vector2 CanvasSize() const;
    Vector2 DifferencePosition(int id) const;
    bool IsDifferenceFound(int id) const;
    // foundMarkers, never more than DifferenceCount().
    int CurrentFoundDifferenceCount() const;
    int TotalFoundDifferencesCount() const;
    int UsedHintsCount() const;
    int ReviveCount() const;
    int TotalSecondCount() const;
    bool HasNotUsedFreeHint() const;
    bool LevelWonOnFirstTry() const;
    // A difference not found yet, each with the same chance; 0 when all are found.
    int GetRandomUnfoundHint();

    // ---- Updates --------------------------------------------------------------------
    // Counts the difference found (in the attempt and over all attempts), flags it and
    // marks the record for saving, then checks the half-way milestone.
    void MarkDifference(int id);
    // Fires "half_clues_found" once per level, when half the differences have been
    // found over all attempts.
    void TrackHalfCluesFound();
    // Each returns the count before the increment; the record is not marked for saving.
    int IncrementUsedHints();
    int IncrementReviveHints();
    // Returns the new total; not marked for saving.
    int IncreaseSecondCount(int seconds);
    // Marked for saving.
    void LevelLost();
    void CancelLoss();
    void UsedFreeHint();
    // A journey step, unless the level was lost (and not revived) on the way.
    void IncrementProgress();
    // A new attempt: nothing found yet. Marked for saving.
    void ResetDifferences();
    // Another level: every per-level counter and flag cleared except SecondsSpent.
    void ResetCurrentLevel();

    void SeedRandom(uint64_t seed) { _random.seed(seed); }

private:
    LevelData* Record();
    const LevelData* Record() const;
    void MarkForSaving() { currentLevelData.ForceSerialize(); }

    std::mt19937_64 _random{std::random_device{}()};
};

} // namespace vistrel
