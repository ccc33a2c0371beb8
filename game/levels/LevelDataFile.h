#pragma once
// A level's data file ("data.json": its identifier, difference count, design canvas and
// difference positions) read into a record, with the checks that keep a broken or
// hostile file from reaching the game: it is refused with an error that names the level
// and the problem. Reading does not touch any stored record; the caller assigns the
// result only when it is good (LevelDataVariable::LoadLevelFile does).
//
//     Result<LevelData> level = ParseLevelDataFile(text, "21");
//     if (!level) ... level.ErrorMessage()   // "level 21: data.json lacks DiffPos"

#include "engine/core/Result.h"
#include "game/levels/LevelData.h"

#include <string_view>

namespace vistrel {

struct LevelDataFile {
    // More differences than any level is drawn with: a larger count is a broken file, and
    // is refused before a single picture is asked for.
    static constexpr int MaxDiffCount = 64;
};

// The record the file describes, read as stored JSON (members it does not carry keep
// their defaults; found flags are created unfound). Refused: text that is not a JSON
// object; a member of the wrong type; a missing or blank ID; a missing DiffCount,
// DesignSize or DiffPos; DiffCount below 1 or above MaxDiffCount; a DiffPos,
// FoundMarkers or DifferenceSpritesBase64 whose length is not DiffCount; a canvas or
// positions that LevelChecks::CanvasProblem refuses (a DesignSize outside the sizes the
// board shows, a position outside the canvas, two differences too close to tell apart).
Result<LevelData> ParseLevelDataFile(std::string_view text, std::string_view levelName);

// The same checks on a record already held (a stored one, which an older build may have
// let through): "level 21: the stored record has ..." when it fails. Pictures are not
// looked at (CheckStoredLevelPictures in LevelPicture.h does).
Result<void> CheckLevelData(const LevelData& record, std::string_view levelName);

} // namespace vistrel
