#pragma once
// One level: what its data file says (identifier, difference count, canvas size and
// difference positions), the per-level counters the game keeps while it is played, and
// its pictures as Base64 PNG files. A plain value: it has no behaviour beyond telling
// whether it is empty or complete; LevelDataVariable stores it, LevelManager plays it.
//
// The stored JSON form is one object with the members below, named and ordered as the
// fields are declared (the save format: do not reorder).

#include "engine/codec/JsonFields.h"
#include "engine/core/Vector2.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel {

struct LevelData {
    // The content the record was made from: the local asset number of a local level,
    // the level number of a remote one. Not in the data file.
    int32_t levelID = 0;
    // Blank marks an empty record.
    std::string ID;
    int32_t DiffCount = 0;
    int32_t UsedHintsCount = 0;
    int32_t ReviveCount = 0;
    int32_t TotalFoundDifferencesCount = 0;
    int32_t SecondsSpent = 0;
    // The design canvas in which DiffPos is measured; the base picture fills it.
    Vector2 DesignSize;
    // Entry i: where difference i lies, from the top-left corner, y downwards.
    std::vector<Vector2> DiffPos;
    // Entry i: difference i found in the current attempt.
    std::vector<bool> FoundMarkers;
    bool LevelLost = false;
    bool HintUsed = false;
    bool HalfCluesFound = false;
    // The base picture's PNG file in Base64.
    std::string BaseSpriteBase64;
    // Entry i: the PNG file of difference i's patch in Base64.
    std::vector<std::string> DifferenceSpritesBase64;

    VISTREL_JSON_FIELDS(levelID, ID, DiffCount, UsedHintsCount, ReviveCount,
        TotalFoundDifferencesCount, SecondsSpent, DesignSize, DiffPos, FoundMarkers, LevelLost,
        HintUsed, HalfCluesFound, BaseSpriteBase64, DifferenceSpritesBase64)

    // No identifier, or only blanks: a slot waiting to be filled.
    bool IsEmpty() const;
    // Has an identifier, a base picture and every patch: playable without fetching
    // anything.
    bool IsComplete() const;

    bool operator==(const LevelData&) const = default;
};

// Empty or made only of white space.
bool IsBlank(std::string_view text);

} // namespace vistrel
